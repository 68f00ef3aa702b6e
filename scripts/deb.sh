#!/usr/bin/env bash
# Builds VARNOK's Debian package, build-deb/varnok_<version>_<arch>.deb, from
# a Release build without tests (the CMake preset "deb"); with --install also
# installs it with apt, which brings the Qt libraries it depends on.
#   scripts/deb.sh [--install]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
install=0
case ${1:-} in
  "") ;;
  --install) install=1 ;;
  *) echo "usage: $0 [--install]" >&2; exit 2 ;;
esac

bash "$top/scripts/deps.sh" deb
# As many compile jobs as the machine has cores (Ninja would start two more),
# unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cd "$top"
cmake --preset deb >/dev/null
rm -f build-deb/varnok_*.deb
cmake --build --preset deb
deb=$(ls build-deb/varnok_*.deb)
echo "built $top/$deb"
if ((install)); then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "./$deb"
fi
