#!/usr/bin/env bash
# Builds the static site into BUILD_WEB_DIR/site: the page, its worker, the WebAssembly
# module, the zip library (fflate, from npm by the lockfile) and the help guide. Any static
# web server serves it; nothing is fetched from elsewhere.
# Usage: web-site.sh BUILD_WEB_DIR
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
out=$(realpath -m "${1:-build-web}")
site="$out/site"
(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
rm -rf "$site"
mkdir -p "$site/help"
cp "$root"/web/site/*.html "$root"/web/site/*.js "$root"/web/site/*.css "$site/"
cp "$out/module/web/kalvoren.js" "$out/module/web/kalvoren.wasm" "$site/"
cp "$root/web/node_modules/fflate/umd/index.js" "$site/fflate.js"
cp -r "$root"/docs/help/. "$site/help/"
echo "The site is in $site: serve it with  python3 -m http.server -d $site 8000"
