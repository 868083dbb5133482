#!/usr/bin/env bash
# The bash completion files, sourced into this shell and run as bash runs them on a key press:
# COMP_WORDS and COMP_CWORD set for a command line, the function called, COMPREPLY checked.
# Entry numbers come from the real pakscope-cli listing a package made here.
set -u
completions=$1
cli=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=/dev/null
source "$completions/pakscope-cli"
# shellcheck source=/dev/null
source "$completions/pakscope"

failed=0
# complete FUNCTION WORD... EXPECTED: the last word is the one being completed; EXPECTED is the
# sorted COMPREPLY, one space after each.
check() {
    local function=$1 expected=${*: -1}
    local -a words=("${@:2:$#-2}")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    "$function"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
    [[ ${#COMPREPLY[@]} -eq 0 ]] && got=
    if [[ $got != "$expected" ]]; then
        echo "completion: '${words[*]}': got '$got', expected '$expected'" >&2
        failed=1
    fi
}

cd "$tmp" || exit 1
mkdir out "sub dir"
touch a.mrp B.MRP notes.txt pic.png
printf 'hello' >a.txt
"$cli" build p.mrp a.txt notes.txt >/dev/null || { echo "completion: build failed" >&2; exit 1; }

check _pakscope_cli "$cli" "" "build diff dump extract grep list pack picture text thumbnail unpack verify widths "
check _pakscope_cli "$cli" th "thumbnail "
check _pakscope_cli "$cli" --v "--version "
check _pakscope_cli "$cli" thumbnail p.mrp x.png -- "--help --size "
check _pakscope_cli "$cli" thumbnail p.mrp x.png --size "" "1024 128 256 512 "
check _pakscope_cli "$cli" picture p.mrp 1 --order "" "bgr rgb "
check _pakscope_cli "$cli" picture p.mrp 1 -o "" "out pic.png sub dir "
check _pakscope_cli "$cli" text p.mrp 1 --encoding "" "gbk latin1 utf8 "
check _pakscope_cli "$cli" grep --encoding "" "both gbk utf8 "
check _pakscope_cli "$cli" verify --js "--json "
# Packages and folders for PACKAGE, folders for DIR, any file for OUT.
check _pakscope_cli "$cli" list "" "B.MRP a.mrp out p.mrp sub dir "
check _pakscope_cli "$cli" verify a.mrp --json "" "B.MRP a.mrp out p.mrp sub dir "
check _pakscope_cli "$cli" extract p.mrp "" "out sub dir "
check _pakscope_cli "$cli" unpack p.mrp --order rgb s "sub dir "
check _pakscope_cli "$cli" pack out n "notes.txt "
check _pakscope_cli "$cli" thumbnail p.mrp "" "out pic.png sub dir "
# Entry numbers of the package typed before, after options and their values too.
check _pakscope_cli "$cli" dump p.mrp "" "1 2 "
check _pakscope_cli "$cli" extract --raw p.mrp out 1 "" "1 2 "
check _pakscope_cli "$cli" picture p.mrp --width auto 2 "2 "
check _pakscope_cli "$cli" dump missing.mrp "" ""
# The desktop program.
check _pakscope pakscope --lang "" "en zh zh_CN zh_TW "
check _pakscope pakscope --l "--lang "
check _pakscope pakscope "" "B.MRP a.mrp out p.mrp sub dir "

complete -p pakscope-cli | grep -q _pakscope_cli || { echo "completion: not registered" >&2; failed=1; }
complete -p pakscope | grep -q _pakscope || { echo "completion: pakscope not registered" >&2; failed=1; }
[[ $failed -eq 0 ]] && echo "completion: ok"
exit $failed
