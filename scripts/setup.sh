#!/bin/sh
# Installs the Debian packages the project needs, only those that are missing.
set -e
PACKAGES="cmake make g++ ccache pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libjpeg-dev libfreetype-dev libtbb-dev libgtest-dev libgmock-dev libbenchmark-dev libopencv-imgproc-dev libopencv-objdetect-dev opencv-data fonts-wqy-microhei fonts-materialdesignicons-webfont \
clang libclang-rt-14-dev time"
# The real photo the calibration's accuracy test measures on: the "astronaut" of scikit-image's
# data folder (public domain), taken out of Debian's python3-skimage package alone, without
# installing it and its some 420 MB of dependencies.
ASTRONAUT=/usr/local/share/vanelle/astronaut.png
ASTRONAUT_IN_PACKAGE=./usr/lib/python3/dist-packages/skimage/data/astronaut.png
FETCHERS_IN_PACKAGE=./usr/lib/python3/dist-packages/skimage/data/_fetchers.py

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

fetch_astronaut() {
  tmp=$(mktemp -d)
  # apt's download user must be able to write there.
  chmod 777 "$tmp"
  if ! (cd "$tmp" && apt-get download python3-skimage); then
    $SUDO apt-get update
    (cd "$tmp" && apt-get download python3-skimage)
  fi
  dpkg-deb --fsys-tarfile "$tmp"/python3-skimage_*.deb |
    tar -x -C "$tmp" "$ASTRONAUT_IN_PACKAGE" "$FETCHERS_IN_PACKAGE"
  # The package's own word on the photo's licence, in its loader's description.
  if ! sed -n '/^def astronaut/,/^def /p' "$tmp/$FETCHERS_IN_PACKAGE" |
    grep -q "released into the public domain"; then
    echo "setup: python3-skimage no longer says the astronaut photo is public domain; not taken"
    rm -rf "$tmp"
    return 0
  fi
  $SUDO install -D -m 644 "$tmp/$ASTRONAUT_IN_PACKAGE" "$ASTRONAUT"
  rm -rf "$tmp"
  echo "setup: $ASTRONAUT taken from python3-skimage"
}

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  [ -f "$ASTRONAUT" ] || fetch_astronaut
  exit 0
fi

echo "setup: installing missing Debian packages:$missing"
[ -z "$SUDO" ] || echo "setup: not root, using sudo"
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends $missing
[ -f "$ASTRONAUT" ] || fetch_astronaut
echo "setup: done"
