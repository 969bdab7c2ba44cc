#!/usr/bin/env bash
# Installs what is missing, builds the program and makes the Debian package
# quorvel_<version>_<architecture>.deb in the project's folder; install it with
#   sudo apt install ./quorvel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF
cmake --build build/release --parallel "$(nproc)"
rm -f build/release/package/quorvel_*.deb
cpack --config build/release/CPackConfig.cmake -B build/release/package
rm -f quorvel_*.deb
cp build/release/package/quorvel_*.deb .
ls quorvel_*.deb
