#!/usr/bin/env bash
# Installs, through apt, whatever the build, the tests and the program need and the machine lacks.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-serialization-dev  # only the storage benchmark's reference figures use it
  libgd-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  libpng-dev zlib1g-dev libbrotli-dev  # the archives the program links the libraries above with
  libx11-dev libxext-dev libxtst-dev xvfb
  clang libclang-rt-14-dev
  unrtf tidy  # the document tests hand generated RTF and HTML to these readers
  netpbm ghostscript  # the picture tests decode GIF output and render PostScript pages with these
  xclip  # the clipboard tests exchange text with another X client through it
  make  # the panel's Make command runs it, and the tool tests run it for real
  texlive-latex-base texlive-binaries  # pdflatex and makeindex compile the generated LaTeX in the tests
  cm-super-minimal poppler-utils  # outline fonts for accented letters and the euro sign; pdftotext reads the PDF back
)
# One question to dpkg for all of them: one per package took over a second at every start.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing missing packages: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
