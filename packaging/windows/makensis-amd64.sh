#!/bin/sh
# makensis making a 64-bit Unicode installer (Debian's NSIS has the amd64-unicode stubs). CPack
# splits its extra NSIS arguments at spaces, so the target is named here instead.
exec makensis "-XTarget amd64-unicode" "$@"
