#!/bin/bash
# The census of every listing, one opsieve per core, each beside its listing.
printf '%s\0' listings/*.txt |
  xargs -0 -n 1 -P "$(nproc)" sh -c 'opsieve "$1" >"$1.census" 2>/dev/null' sh
