#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators, and the metainfo's latest
# release is the project's version.
#   desktop_files.sh SOURCE_DIR APP_ID VERSION
set -euo pipefail
dir=$1/packaging id=$2 version=$3
desktop-file-validate "$dir/$id.desktop"
appstreamcli validate --no-net "$dir/$id.metainfo.xml"
first=$(grep -o '<release version="[^"]*"' "$dir/$id.metainfo.xml" | head -1)
[ "$first" = "<release version=\"$version\"" ] || {
  echo "the metainfo's latest release is $first, not $version"
  exit 1
}
