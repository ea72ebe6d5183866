#!/bin/sh
# Installs the Debian packages the project needs, only those that are missing.
set -e
PACKAGES="cmake make g++ ccache pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libjpeg-dev libfreetype-dev libtbb-dev libgtest-dev libgmock-dev libbenchmark-dev libopencv-imgproc-dev libopencv-objdetect-dev opencv-data fonts-wqy-microhei fonts-materialdesignicons-webfont \
clang libclang-rt-14-dev time python3-skimage"
# python3-skimage: only for its data folder's "astronaut" photo (public domain), the real photo the
# calibration's accuracy test measures on.

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

echo "setup: installing missing Debian packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
  echo "setup: not root, using sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends $missing
echo "setup: done"
