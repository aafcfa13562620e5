# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under Wine. wine_prefix DIR makes DIR the
# Wine prefix (creating it on first use, which takes Wine some seconds) and keeps its wine
# server running until wine_prefix_end, so that each program starts quickly.
#
#   . tests/windows/wine_prefix.sh
#   wine_prefix build/windows/wine
#   "$WINE" program.exe ...
#   wine_prefix_end

# Debian keeps wine64 off PATH unless the wine package is installed as well.
WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEDEBUG=-all
# No Mono or Gecko download prompt in a fresh prefix: the programs need neither. No menu
# builder: it would copy the Start-menu entries of what is installed into the Linux user's
# own menus (~/.local/share/applications), outside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_prefix() {
  mkdir -p "$1"
  WINEPREFIX=$(cd "$1" && pwd)
  export WINEPREFIX
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    # Without a display Wine makes the prefix without any window; it warns that the 32-bit
    # part is missing, which 64-bit programs do not need.
    DISPLAY='' "$WINE" wineboot --init >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  "$WINESERVER" -p
  # Wine's own services start with the first program and outlive it, holding on to its
  # standard output and error; started here, they hold /dev/null, and a test runner reading a
  # test's output does not wait for them.
  "$WINE" wineboot </dev/null >/dev/null 2>&1 || true
}

wine_prefix_end() {
  "$WINESERVER" -k 2>/dev/null || true
}

# A new prefix at DEST made from the prepared prefix TEMPLATE, as a freshly made one but in a
# second instead of Wine's many: the system's own programs and libraries (hundreds of MB that
# no installation rewrites) are hard links, everything else a copy.
wine_prefix_copy() {
  local template=$1 dest=$2
  mkdir -p "$dest"
  tar -C "$template" --exclude=./drive_c/windows/system32 --exclude=./wineserver -cf - . |
    tar -C "$dest" -xf -
  cp -al "$template/drive_c/windows/system32" "$dest/drive_c/windows/system32"
}
