# Installs the Debian packages Pellix needs to build, test and run; installs
# nothing when everything is there already. Sourced by test.sh and run.sh.
PELLIX_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins
  fonts-liberation
  libsqlite3-dev sqlite3 nettle-dev libdtl-dev nlohmann-json3-dev
  libpq-dev postgresql postgresql-contrib time
  clang libclang-rt-14-dev clang-format
  dpkg-dev file appstream desktop-file-utils man-db
)

pellix_install_deps() {
  local missing=()
  local p
  for p in "${PELLIX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
