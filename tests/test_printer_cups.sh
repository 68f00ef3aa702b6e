#!/usr/bin/env bash
# Prints VARNOK's main window through a real CUPS spooler and checks that a PDF
# arrives. Starts a cupsd of its own in the foreground, with its own
# configuration, socket, spool and logs in a temporary folder (no network port,
# and of the machine's own CUPS nothing is touched but one settings file of this
# run's own for the CUPS-PDF backend, removed again), sets up a CUPS-PDF queue
# as its default printer, runs tst_printer_cups against it, and stops what it
# started.
#
# Usage: test_printer_cups.sh <path of the varnok binary> <source folder>
# Exit 77 (skipped) only where cupsd cannot be started at all.
set -euo pipefail

varnok=${1:?path of the varnok binary}
program=$(cd "$(dirname "$varnok")" && pwd)/tests/tst_printer_cups
queue=varnok-test
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  [[ -n ${dir:-} && -f $dir/log/error_log ]] && tail -n 30 "$dir/log/error_log"
  exit 1
}

[[ -x $program ]] || fail "$program is not built"
cupsd=$(PATH=$PATH:/usr/sbin:/sbin command -v cupsd || true)
[[ -n $cupsd ]] || skip "cupsd is not installed (Debian package cups)"
for tool in lpadmin lpstat pdfinfo; do
  PATH=$PATH:/usr/sbin command -v $tool >/dev/null ||
    fail "$tool is missing (packages cups-client, poppler-utils)"
done
export PATH=$PATH:/usr/sbin

dir=$(mktemp -d "${TMPDIR:-/tmp}/varnok-cups.XXXXXX")
chmod 755 "$dir" # the filters run as CUPS's own user
pid=
backend_conf=
cleanup() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [[ -n $backend_conf ]] && rm -f "$backend_conf"
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

mkdir -p "$dir"/{etc,spool,tmp,cache,state,log,pdf,home,work}
chmod 1777 "$dir/tmp" # the filters' scratch files
socket=$dir/cups.sock
cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
SystemGroup root $(id -gn)
EOF
cat >"$dir/cupsd.conf" <<EOF
Listen $socket
LogLevel info
Browsing No
WebInterface No
DefaultEncryption Never
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

"$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
pid=$!
export CUPS_SERVER=$socket HOME=$dir/home
unset PRINTER LPDEST
for _ in $(seq 1 100); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  tail -n 20 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null || true
  skip "cupsd could not be started"
fi

# A job that fails is dropped rather than stopping the queue, so the wait below ends.
policy=(-o printer-error-policy=abort-job)
if [[ $(id -u) == 0 && -w /etc/cups ]]; then
  # The CUPS-PDF backend reads /etc/cups/cups-pdf-<name>.conf for a device URI
  # cups-pdf:/<name>; a name of this run's own keeps the machine's settings as
  # they are and sends the PDF into the temporary folder.
  [[ -x /usr/lib/cups/backend/cups-pdf ]] ||
    fail "the CUPS-PDF backend is missing (package printer-driver-cups-pdf)"
  ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null |
    head -n 1)
  [[ -n $ppd ]] || fail "no CUPS-PDF PPD in /usr/share/ppd/cups-pdf"
  instance=varnok-test-$$
  backend_conf=/etc/cups/cups-pdf-$instance.conf
  cat >"$backend_conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
Grp root
EOF
  lpadmin -p "$queue" -v "cups-pdf:/$instance" -P "$ppd" "${policy[@]}" -E 2>/dev/null ||
    fail "lpadmin could not set up the CUPS-PDF queue"
else
  # CUPS-PDF runs only for root and reads its settings from /etc/cups. Without
  # those, a queue with the generic PDF driver of cups-filters writes its PDF
  # into a file.
  echo "not root or /etc/cups read-only: printing on a PDF file queue in place of CUPS-PDF"
  ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
  [[ -f $ppd ]] || fail "not root, and no $ppd (package cups-filters) for a file queue"
  lpadmin -p "$queue" -v "file://$dir/pdf/job.pdf" -P "$ppd" "${policy[@]}" -E 2>/dev/null ||
    fail "lpadmin could not set up the file queue"
fi
lpadmin -d "$queue" || fail "lpadmin could not make $queue the default printer"

(cd "$dir/work" &&
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 VARNOK_TEST_CUPS_SERVER=$socket \
    VARNOK_TEST_PRINTER=$queue timeout 60 "$program") || fail "tst_printer_cups failed"

# The job is over when the spooler holds no unfinished job.
for _ in $(seq 1 400); do
  [[ -z $(lpstat -o "$queue" 2>/dev/null) ]] && break
  sleep 0.1
done
[[ -z $(lpstat -o "$queue" 2>/dev/null) ]] || fail "the print job did not finish within 40 s"
pdf=$(find "$dir/pdf" -name '*.pdf' -size +0 | head -n 1)
[[ -n $pdf ]] || fail "no PDF arrived from the queue"
# VARNOK_TEST_KEEP_PDF=<file> keeps a copy to look at.
[[ -n ${VARNOK_TEST_KEEP_PDF:-} ]] && cp "$pdf" "$VARNOK_TEST_KEEP_PDF"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[[ $pages == 1 ]] || fail "the PDF has ${pages:-no} pages, not 1"
if command -v pdfimages >/dev/null; then
  images=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
  ((images >= 1)) || fail "the PDF holds no image of the window"
fi
echo "PASS: one page arrived as $(basename "$pdf")"
