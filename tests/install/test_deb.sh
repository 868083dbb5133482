#!/bin/sh
# Builds the .deb from this build, checks its files and, where lintian is installed, lintian's
# verdict, unpacks it with dpkg-deb -x into a temporary folder (nothing is installed on the
# machine) and runs the programs from there.
set -eu
cpack=$1
build=$2
cmake=$(dirname "$cpack")/cmake
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "deb package: $*" >&2
    exit 1
}

(cd "$build" && "$cpack" -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$tmp"/out/pakscope_*.deb) || fail "no pakscope_*.deb made"
[ "$(dpkg-deb -f "$deb" Package)" = pakscope ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6core6 qt6-qpa-plugins libc6 libssl3; do
    case "$depends" in *"$d"*) ;; *) fail "Depends lacks $d: $depends" ;; esac
done

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/pakscope usr/bin/pakscope-cli usr/bin/pakscope-debugview \
    usr/lib/pakscope/pakscope-cli-full \
    usr/share/applications/org.pakscope.Pakscope.desktop \
    usr/share/metainfo/org.pakscope.Pakscope.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/pakscope.svg \
    usr/share/icons/hicolor/256x256/apps/pakscope.png \
    usr/share/mime/packages/pakscope.xml \
    usr/share/thumbnailers/pakscope.thumbnailer \
    usr/share/bash-completion/completions/pakscope-cli \
    usr/share/bash-completion/completions/pakscope \
    usr/share/man/man1/pakscope.1.gz usr/share/man/man1/pakscope-cli.1.gz \
    usr/share/man/man1/pakscope-debugview.1.gz \
    usr/share/doc/pakscope/copyright usr/share/doc/pakscope/changelog.Debian.gz; do
    [ -e "$root/$f" ] || fail "missing $f"
done
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section"
[ "$(dpkg-deb -f "$deb" Priority)" = optional ] || fail "Priority"

# The software centre's entry with the menu entry it launches, as installed.
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate-tree --no-net "$root" >"$tmp/appstream.log" 2>&1 ||
        { cat "$tmp/appstream.log" >&2; fail "appstreamcli validate-tree"; }
fi

# The thumbnailer names the MIME type the package installs, and runs the installed program.
thumbnailer="$root/usr/share/thumbnailers/pakscope.thumbnailer"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$root/usr/share/mime/packages/pakscope.xml")
grep -qx "MimeType=$type;" "$thumbnailer" || fail "thumbnailer MimeType is not $type;"
grep -qx 'Exec=pakscope-cli thumbnail %i %o --size %s' "$thumbnailer" || fail "thumbnailer Exec"
grep -qx 'TryExec=pakscope-cli' "$thumbnailer" || fail "thumbnailer TryExec"

# Debian's own checker: no error and no warning (the package's overrides give their reasons).
if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
        { cat "$tmp/lintian.log" >&2; fail "lintian"; }
    if grep -E '^(E|W): ' "$tmp/lintian.log" >&2; then fail "lintian"; fi
else
    echo "deb package: lintian not installed, its verdict not checked"
fi

for p in pakscope pakscope-cli pakscope-debugview; do
    "$root/usr/bin/$p" --version | grep -q "^$p " || fail "$p --version"
done

# The same files from `cmake --install` into a prefix of one's own.
"$cmake" --install "$build" --prefix "$tmp/prefix" >/dev/null || fail "cmake --install"
for f in bin/pakscope bin/pakscope-cli bin/pakscope-debugview \
    share/applications/org.pakscope.Pakscope.desktop share/metainfo/org.pakscope.Pakscope.metainfo.xml \
    share/icons/hicolor/scalable/apps/pakscope.svg share/mime/packages/pakscope.xml \
    share/thumbnailers/pakscope.thumbnailer share/bash-completion/completions/pakscope-cli \
    share/man/man1/pakscope.1.gz lib/pakscope/pakscope-cli-full; do
    [ -e "$tmp/prefix/$f" ] || fail "cmake --install left out $f"
done

# A package built and listed by the unpacked programs.
printf 'hello' >"$tmp/a.txt"
"$root/usr/bin/pakscope-cli" build "$tmp/p.mrp" "$tmp/a.txt" >/dev/null || fail "build"
"$root/usr/bin/pakscope-cli" list "$tmp/p.mrp" >"$tmp/list.txt" || fail "list"
grep -q "a.txt" "$tmp/list.txt" || fail "list does not name a.txt"
# A command that pakscope-cli hands over to the full program where the package puts it.
"$root/usr/bin/pakscope-cli" list --json "$tmp/p.mrp" | grep -q '"a.txt"' || fail "list --json"
# The thumbnail the thumbnailer asks for: the icon, as the package holds no picture.
"$root/usr/bin/pakscope-cli" thumbnail "$tmp/p.mrp" "$tmp/p.png" --size 64 >/dev/null || fail "thumbnail"
[ "$(head -c 8 "$tmp/p.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "thumbnail is no PNG"
echo "deb package: ok"
