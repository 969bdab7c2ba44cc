#!/usr/bin/env bash
# Remakes docs/screenshots/: the main window and every calculator as they first open.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF
cmake --build build/release --parallel "$(nproc)" --target qv-screenshots
QT_QPA_PLATFORM=offscreen build/release/bin/qv-screenshots docs/screenshots
