#!/bin/sh
# Installs the Debian packages that building, testing and benchmarking need.
# Does nothing when they are all there already.
set -e
packages="cmake make g++ clang clang-format libclang-rt-14-dev pkg-config libncurses-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev tmux
  nlohmann-json3-dev libyaml-cpp-dev
  python3 man-db groff-base mandoc"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
