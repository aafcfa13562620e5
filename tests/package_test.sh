#!/usr/bin/env bash
# The Debian package as a user receives it: its fields and dependencies, its file list, what
# lintian and the desktop-entry and AppStream validators say of it, its manual pages, and the
# renderer it installs, run from the unpacked package, drawing the golden default picture.
#
# Usage: package_test.sh VERSION GOLDEN_DIR PACKAGE
#   PACKAGE is a .deb file, or a build folder in which cpack makes one first ($CPACK, if set,
#   names the cpack to use).
set -uo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 VERSION GOLDEN_DIR PACKAGE" >&2
  exit 2
fi
version=$1
golden=$2
package=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/cases.sh
. "$(dirname "$0")/cases.sh"

deb=$package
if [[ -d $package ]]; then
  if ! (cd "$package" && "${CPACK:-cpack}" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log" >&2
    echo "0 passed, 1 failed"
    exit 1
  fi
  deb=$(find "$work/cpack" -maxdepth 1 -name '*.deb')
fi
arch=$(dpkg --print-architecture)

begin "file name and fields"
[[ $(basename "$deb") == "implicit-curve_${version}_${arch}.deb" ]] ||
  fail "package file '$(basename "$deb")'"
[[ $(dpkg-deb -f "$deb" Package) == implicit-curve ]] || fail "Package field"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version $(dpkg-deb -f "$deb" Version)"
end

# The libraries come from dpkg-shlibdeps; Qt's window-system plugins are named by hand.
begin "dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$work/depends"
for dependency in libc6 libstdc++6 zlib1g libqt6core6 libqt6gui6 libqt6widgets6 \
  qt6-qpa-plugins; do
  grep -qxF "$dependency" "$work/depends" || fail "no $dependency in '$depends'"
done
end

begin "file list"
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort >"$work/files"
{
  echo ./usr/bin/implicit-curve
  echo ./usr/bin/implicit-curve-render
  echo ./usr/share/applications/implicit-curve.desktop
  echo ./usr/share/doc/implicit-curve/changelog.gz
  echo ./usr/share/doc/implicit-curve/copyright
  for size in 16 22 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/implicit-curve.png"
  done
  echo ./usr/share/icons/hicolor/scalable/apps/implicit-curve.svg
  echo ./usr/share/man/man1/implicit-curve-render.1.gz
  echo ./usr/share/man/man1/implicit-curve.1.gz
  echo ./usr/share/metainfo/org.example.ImplicitCurve.metainfo.xml
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" >"$work/diff" || fail "files differ: $(cat "$work/diff")"
awk '$2 != "root/root" { print }' "$work/contents" | grep -q . && fail "not all owned by root"
awk '{ want = $1 ~ /^d/ || $6 ~ /^\.\/usr\/bin\/./ ? "rwxr-xr-x" : "rw-r--r--" }
     substr($1, 2) != want { print }' "$work/contents" |
  grep . && fail "unusual permissions"
end

begin "lintian"
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  fail "$(grep -v 'root privileges' "$work/lintian")"
end

dpkg-deb -x "$deb" "$work/root"
root=$work/root

begin "desktop entry and AppStream data"
desktop-file-validate "$root/usr/share/applications/implicit-curve.desktop" >"$work/out" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/out")"
metainfo=$root/usr/share/metainfo/org.example.ImplicitCurve.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/out" 2>&1 ||
  fail "appstreamcli: $(cat "$work/out")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version"
grep -q '<launchable type="desktop-id">implicit-curve.desktop</launchable>' "$metainfo" ||
  fail "no launchable desktop entry"
end

for page in implicit-curve implicit-curve-render; do
  begin "manual page $page"
  file="$root/usr/share/man/man1/$page.1.gz"
  gzip -t "$file" || fail "not gzip"
  MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$work/page" 2>"$work/warnings"
  [[ -s $work/warnings ]] && fail "warnings: $(cat "$work/warnings")"
  grep -q "^SYNOPSIS" "$work/page" || fail "no synopsis"
  grep -q "implicit-curve $version" "$work/page" || fail "no version $version"
  for heading in OPTIONS EQUATIONS MESSAGES "EXIT STATUS" EXAMPLES; do
    grep -q "^$heading" "$work/page" || fail "no $heading section"
  done
  end
done

begin "installed renderer draws the default picture"
renderer=$root/usr/bin/implicit-curve-render
(cd "$work" && "$renderer" --output default.png) || fail "exit status $?"
cmp -s "$work/default.png" "$golden/default.png" || fail "picture differs from the golden one"
end

begin "installed renderer's version"
[[ $("$renderer" --version) == "implicit-curve-render $version" ]] ||
  fail "--version prints '$("$renderer" --version)'"
end

finish
