#!/usr/bin/env bash
# The systemd user unit parses cleanly: systemd-analyze verify of the unit, pointed at the built
# sorvad, with nothing to report. Skipped (status 77) where systemd-analyze is not installed.
# Usage: sorvad_unit_test.sh UNIT_TEMPLATE SORVAD
set -euo pipefail
template=$1 sorvad=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
sed "s|@SORVAD_PATH@|$sorvad|" "$template" > "$work/sorvad.service"
status=0
# A home of its own: the user's unit directories are not looked at.
report=$(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
  systemd-analyze --user --man=no verify "$work/sorvad.service" 2>&1) || status=$?
if grep -q "Failed to initialize manager" <<<"$report"; then
  echo "systemd-analyze cannot run a user manager here: skipped ($report)"
  exit 77
fi
if [ "$status" -ne 0 ] || [ -n "$report" ]; then
  echo "systemd-analyze verify: status $status"
  echo "$report"
  exit 1
fi
echo "sorvad.service verified"
