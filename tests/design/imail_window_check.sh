#!/usr/bin/env bash
# The Intelligent Mail barcode's dialog in a real window: under a virtual
# display with a window manager, right-click the barcode on the design
# harness's label panel, choose "Intelligent Mail Settings" from its menu,
# type a wrong mailer identifier (the message box refuses it), then a right
# one, and find it kept in the home's QUILLV.ini. Screenshots go to OUTDIR.
# usage: imail_window_check.sh HARNESS OUTDIR   (exit 77 when the tools are missing)
set -euo pipefail
harness=$1
out=$2
for tool in xvfb-run openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
if [ -z "${IMAIL_UNDER_X:-}" ]; then
  exec env IMAIL_UNDER_X=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
mkdir -p "$out"
home=$(mktemp -d)
export TMPDIR=$home XDG_RUNTIME_DIR=$home QUILLVANE_HOME=$home QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$harness" >"$home/harness.out" 2>"$home/harness.err" &
app=$!
cleanup() { kill "$app" "$wm" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; import -window root "$out/imail-failure.png" || true; exit 1; }

for _ in $(seq 50); do grep -q '^imb-at' "$home/harness.out" && break; sleep 0.2; done
read -r _ x y < <(grep '^imb-at' "$home/harness.out") || fail "the harness did not start"
sleep 0.5
xdotool mousemove "$x" "$y" click 3
sleep 0.7
import -window root "$out/imail-menu.png"
xdotool key Up Return   # the menu's last entry
dialog=$(xdotool search --sync --onlyvisible --name '^Intelligent Mail Barcode$' | head -1) || fail "no dialog"
sleep 0.5
import -window root "$out/imail-dialog.png"
# Barcode identifier, service type, then the mailer identifier.
xdotool key --window "$dialog" Tab Tab ctrl+a
xdotool type --delay 30 "5670X4"
xdotool key Return
box=$(xdotool search --sync --onlyvisible --name '^Information$' | head -1) || fail "no message box"
sleep 0.5
import -window root "$out/imail-refused.png"
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name '^Intelligent Mail Barcode$' >/dev/null || fail "the dialog closed on a wrong value"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key ctrl+a
xdotool type --delay 30 "912345678"
xdotool key Return
sleep 0.8
if xdotool search --onlyvisible --name '^Intelligent Mail Barcode$' >/dev/null; then fail "the dialog stayed open"; fi
ini=$(ls "$home"/QUILLV.ini 2>/dev/null) || fail "no settings file"
grep -q '^\[Intelligent Mail\]' "$ini" || fail "no section Intelligent Mail"
grep -q '^MailerIdentifier=912345678' "$ini" || fail "mailer identifier not kept: $(cat "$ini")"
grep -q '^BarcodeIdentifier=00' "$ini" || fail "barcode identifier not kept"
import -window root "$out/imail-done.png"
echo "the Intelligent Mail dialog refuses a wrong mailer identifier and keeps a right one"
