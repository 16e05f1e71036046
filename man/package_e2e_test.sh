#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a scratch root with dpkg -x, runs each
# program's usage path from there, formats each manual page, and lints the pages with mandoc.
# Usage: package_e2e_test.sh BUILD_DIR MAN_SOURCE_DIR PROGRAM...
set -uo pipefail
build=$1
source_pages=$2
shift 2
programs=("$@")

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in cpack dpkg dpkg-deb mandoc man; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (scripts/setup installs it)" >&2
    exit 1
  fi
done
[ ${#programs[@]} -gt 0 ] || { echo "FAIL: no programs to install" >&2; exit 1; }

scratch=$(mktemp -d /tmp/tamvik-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# The package.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 </dev/null; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
debs=("$scratch"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one .deb, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
pass "built $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = tamvik-tools ] && pass "package name" || fail "package name is $(dpkg-deb -f "$deb" Package)"
[ -n "$(dpkg-deb -f "$deb" Depends)" ] && pass "depends: $(dpkg-deb -f "$deb" Depends)" || fail "no Depends field"

root=$scratch/root
dpkg -x "$deb" "$root" </dev/null || { echo "FAIL: dpkg -x" >&2; exit 1; }
bin=$root/usr/bin
mandir=$root/usr/share/man

# Runs a program with no standard input; sets out, err and status.
run() {
  "$@" </dev/null >"$scratch/out.txt" 2>"$scratch/err.txt"
  status=$?
  out=$(tr -d '\r' <"$scratch/out.txt")
  err=$(tr -d '\r' <"$scratch/err.txt")
}

# Checks one program's usage path: expected status and a text on standard error.
expect() {
  local name=$1 want_status=$2 want_text=$3
  shift 3
  if [ ! -x "$bin/$name" ]; then fail "$name is not in the package"; return; fi
  run "$bin/$name" "$@"
  if [ "$status" -ne "$want_status" ]; then
    fail "$name $*: status $status, expected $want_status; stderr: $err"
  elif [[ $err != *"$want_text"* ]]; then
    fail "$name $*: stderr lacks '$want_text': $err"
  else
    pass "$name $* -> $want_status, '$want_text'"
  fi
}

for program in "${programs[@]}"; do
  case $program in
    fyndex) expect fyndex 2 "Usage: fyndex [-chlnsx1] [-e pattern] [-f file] pattern files" -z ;;
    sorvad) expect sorvad 0 "USE: sorvad [option] [option] ..." '?'
            [[ $out == "SORVAD V"* ]] || fail "sorvad banner missing: $out" ;;
    sorpif) expect sorpif 2 "USE: sorpif [-d directory] [--] file program [parameter ...]" ;;
    tamvedit) expect tamvedit 1 "must be a terminal" ;;
    ZENTO) expect ZENTO 2 "usage:  ZENTO [sleep|awake|[no]beep|hotkey mask scan|quit]" bogus ;;
    *) fail "no usage check for $program" ;;
  esac
done

# The installed programs work on real input: fyndex finds a line in an installed page.
run "$bin/fyndex" -c "Nm fyndex" "$mandir/man1/fyndex.1"
[ "$status" -eq 0 ] && [ "$out" -ge 1 ] 2>/dev/null && pass "fyndex searches an installed page" \
  || fail "fyndex -c on fyndex.1: status $status, out $out, err $err"

# The pages: each source page is installed, formats with man -l and mandoc, and lints clean.
pages=()
for source in "$source_pages"/*.[15]; do
  page=$mandir/man${source##*.}/$(basename "$source")
  if [ ! -f "$page" ]; then fail "$(basename "$source") is not in the package"; continue; fi
  pages+=("$page")
  name=$(basename "$page"); name=${name%.*}
  text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>"$scratch/man.err" </dev/null | col -b)
  if [[ $text == *NAME*"$name "* ]] && [ ! -s "$scratch/man.err" ]; then
    pass "man -l $(basename "$page")"
  else
    fail "man -l $(basename "$page"): $(cat "$scratch/man.err") $(head -5 <<<"$text")"
  fi
  if mandoc -T utf8 "$page" </dev/null >/dev/null 2>"$scratch/mandoc.err" && [ ! -s "$scratch/mandoc.err" ]; then
    pass "mandoc $(basename "$page")"
  else
    fail "mandoc $(basename "$page"): $(cat "$scratch/mandoc.err")"
  fi
done
# Linted side by side in one directory, where mandoc finds the pages' references to one another.
mkdir -p "$scratch/lint"
cp "${pages[@]}" "$scratch/lint/"
lint=$(cd "$scratch/lint" && mandoc -T lint ./*.[15] 2>&1 </dev/null)
lint_status=$?
if [ $lint_status -eq 0 ] && [ -z "$lint" ]; then pass "mandoc -T lint: clean"; else fail "mandoc -T lint ($lint_status): $lint"; fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all package checks passed"
