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
# No Mono or Gecko download prompt in a fresh prefix: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_prefix() {
  mkdir -p "$1"
  WINEPREFIX=$(cd "$1" && pwd)
  export WINEPREFIX
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    # Without a display Wine makes the prefix without any window; it warns that the 32-bit
    # part is missing, which 64-bit programs do not need.
    DISPLAY= "$WINE" wineboot --init >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  "$WINESERVER" -p
}

wine_prefix_end() {
  "$WINESERVER" -k 2>/dev/null || true
}
