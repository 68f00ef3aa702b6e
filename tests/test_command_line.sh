#!/usr/bin/env bash
# The command line without a display: --help and --version print and end with
# status 0 before anything of Qt starts; without a display the program says
# in one line what is missing, in words for a start from the repository, and
# Qt's -platform and -display count as --help says. The
# manual page reads without warnings. (The installed program's words are
# checked by test_installed.sh.)
#
# Usage: test_command_line.sh <path of the varnok binary> <source folder>
set -euo pipefail
varnok=${1:?path of the varnok binary}
src=${2:?source folder}
fail() { echo "FAILED: $*"; exit 1; }
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=)

# The version as the project names it, read from CMakeLists.txt.
version=$(sed -n 's/^project(varnok VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[[ -n $version ]] || fail "no version in $src/CMakeLists.txt"

for args in "--help" "-h" "--version" "--desktop --help"; do
  status=0
  # shellcheck disable=SC2086
  out=$("${nodisplay[@]}" "$varnok" $args 2>&1) || status=$?
  ((status == 0)) || fail "varnok $args ended with $status: $out"
  case $args in
  *--version) [[ $out == "VARNOK $version" ]] || fail "varnok --version printed \"$out\"" ;;
  *)
    for word in "Usage: varnok" "--desktop" "--version" "last.dat" "Feedlines-user.txt" \
      "share/varnok" "~/.local/share/varnok" "varnok(1)"; do
      grep -qF -- "$word" <<<"$out" || fail "varnok $args does not say \"$word\": $out"
    done
    ;;
  esac
  echo "varnok $args: status 0, $(wc -l <<<"$out") lines"
done

# Without a display: one line, status 1, the start from the repository.
status=0
msg=$("${nodisplay[@]}" "$varnok" 2>&1) || status=$?
((status == 1)) || fail "without a display the status is $status"
[[ $(wc -l <<<"$msg") -eq 1 ]] || fail "more than one line: $msg"
grep -qF "./run.sh" <<<"$msg" && grep -qF "apt-get install xvfb" <<<"$msg" ||
  fail "the message does not say how to start the build: $msg"
echo "no display: $msg"

# Qt's options as --help offers them: -platform offscreen needs no display
# (the program starts and runs until it is ended: timeout's 124), and a
# -display naming no X server there gets the same one line.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for dashes in - --; do
  status=0
  out=$(cd "$work" && "${nodisplay[@]}" timeout 5 "$varnok" ${dashes}platform offscreen 2>&1) ||
    status=$?
  ((status == 124)) || fail "varnok ${dashes}platform offscreen ended with $status: $out"
done
echo "varnok -platform offscreen without a display: runs"
status=0
msg=$("${nodisplay[@]}" "$varnok" -display :4093 2>&1) || status=$?
((status == 1)) && [[ $(wc -l <<<"$msg") -eq 1 ]] && grep -qF "./run.sh" <<<"$msg" ||
  fail "varnok -display :4093 (no X server there) ended with $status: $msg"
echo "varnok -display :4093: $msg"

# ./run.sh without a display says so at its start, before it installs or
# builds anything: a copy beside a scripts/deps.sh that only reports running.
mkdir "$work/repo" "$work/repo/scripts"
cp "$src/run.sh" "$work/repo/"
echo 'echo "deps.sh ran"; exit 3' >"$work/repo/scripts/deps.sh"
status=0
msg=$("${nodisplay[@]}" bash "$work/repo/run.sh" 2>&1) || status=$?
((status == 1)) && [[ $(wc -l <<<"$msg") -eq 1 ]] && grep -qF "xvfb-run -a ./run.sh" <<<"$msg" ||
  fail "./run.sh without a display ended with $status: $msg"
echo "./run.sh without a display: $msg"

# The manual page: groff reports no warning (-ww) and the page names every
# option --help names.
if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$src/dist/varnok.1" 2>&1)
  [[ -z $warnings ]] || fail "groff warns about varnok.1: $warnings"
  text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 "$src/dist/varnok.1" 2>/dev/null | sed 's/.\x08//g')
  for option in --desktop --help --version --csv --plan --station; do
    grep -qF -- "$option" <<<"$text" || fail "varnok.1 does not name $option"
  done
  echo "varnok.1: no groff warnings; names --desktop, --help, --version, --csv, --plan, --station"
else
  echo "SKIP: groff is not installed; the manual page was not checked"
  exit 77
fi
echo "PASS"
