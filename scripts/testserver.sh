# Sourced by scripts/test: installs (when missing) and starts PostgreSQL and MariaDB on loopback for the
# database tests and exports RV_TEST_PG / RV_TEST_MYSQL ("host=… port=… dbname=… user=… password=…").
# A server named in the environment already is used as it is. Without root or sudo, or when a server cannot
# be installed or started, its tests are skipped and this says so.
rv_as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi; }
rv_as_user() { local u=$1; shift; if [ "$(id -u)" -eq 0 ]; then su "$u" -s /bin/sh -c "$*"; else sudo -n -u "$u" sh -c "$*"; fi; }

if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  [ -n "${RV_TEST_PG:-}" ] || echo "test: no root or sudo: the PostgreSQL tests are skipped unless RV_TEST_PG names a server"
  [ -n "${RV_TEST_MYSQL:-}" ] || echo "test: no root or sudo: the MariaDB tests are skipped unless RV_TEST_MYSQL names a server"
else
  server_pkgs=()
  if [ -z "${RV_TEST_PG:-}" ]; then command -v pg_ctlcluster >/dev/null 2>&1 || server_pkgs+=(postgresql); fi
  if [ -z "${RV_TEST_MYSQL:-}" ]; then
    command -v mariadbd >/dev/null 2>&1 || command -v mysqld >/dev/null 2>&1 || server_pkgs+=(mariadb-server)
  fi
  # through deps.sh, which installs nothing that would take another package away (a MySQL server, say)
  if [ ${#server_pkgs[@]} -gt 0 ]; then
    bash "$(dirname "${BASH_SOURCE[0]}")/deps.sh" "${server_pkgs[@]}" >/dev/null || echo "test: could not install ${server_pkgs[*]}"
  fi

  # PostgreSQL: the newest cluster, a login role and an empty test database.
  pgver=$(ls /usr/lib/postgresql 2>/dev/null | sort -n | tail -n 1)
  if [ -z "${RV_TEST_PG:-}" ] && [ -n "$pgver" ]; then
    pg_lsclusters -h 2>/dev/null | grep -q "^$pgver main" || rv_as_root pg_createcluster "$pgver" main >/dev/null 2>&1
    rv_as_root pg_ctlcluster "$pgver" main start >/dev/null 2>&1 || true
    if rv_as_user postgres "psql -qAtc 'select 1'" >/dev/null 2>&1; then
      rv_as_user postgres "psql -qc 'DROP DATABASE IF EXISTS rv_test WITH (FORCE)'" >/dev/null 2>&1
      rv_as_user postgres "psql -qc \"DO \\\$\\\$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname='rv') THEN CREATE ROLE rv LOGIN PASSWORD 'rv' CREATEDB; END IF; END\\\$\\\$\"" >/dev/null 2>&1
      # CREATEROLE: the SQL console's tests make a login with the server's file and program rights from it
      rv_as_user postgres "psql -qc 'ALTER ROLE rv CREATEROLE'" >/dev/null 2>&1
      rv_as_user postgres "psql -qc 'CREATE DATABASE rv_test OWNER rv'" >/dev/null 2>&1
      # a superuser login: the SQL console's tests show that a program running as one still gives its console none
      rv_as_user postgres "psql -qc \"DO \\\$\\\$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname='rv_su') THEN CREATE ROLE rv_su LOGIN SUPERUSER PASSWORD 'rv'; END IF; END\\\$\\\$\"" >/dev/null 2>&1
      export RV_TEST_PG="host=127.0.0.1 port=5432 dbname=rv_test user=rv password=rv"
      export RV_TEST_PG_SUPERUSER="host=127.0.0.1 port=5432 dbname=rv_test user=rv_su password=rv"
      echo "test: PostgreSQL $pgver ready"
    else
      echo "test: PostgreSQL did not start; its tests are skipped"
    fi
  fi

  # MariaDB: started in the background on loopback, a user and an empty test database. The user has root's
  # rights, as a small shop's program often has, so it may make the SQL console's own reading account.
  if [ -z "${RV_TEST_MYSQL:-}" ] && { command -v mariadbd >/dev/null 2>&1 || command -v mysqld >/dev/null 2>&1; }; then
    if ! rv_as_root mysqladmin ping >/dev/null 2>&1; then
      rv_as_root mkdir -p /run/mysqld && rv_as_root chown mysql:mysql /run/mysqld 2>/dev/null
      [ -d /var/lib/mysql/mysql ] || rv_as_root mariadb-install-db --user=mysql >/dev/null 2>&1
      (rv_as_root mysqld_safe --bind-address=127.0.0.1 >/dev/null 2>&1 &)
      for _ in $(seq 1 60); do rv_as_root mysqladmin --wait=1 ping >/dev/null 2>&1 && break; done
    fi
    if rv_as_root mysqladmin ping >/dev/null 2>&1; then
      rv_as_root mysql -u root <<'SQL' >/dev/null 2>&1
DROP DATABASE IF EXISTS rv_test;
CREATE DATABASE rv_test CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS 'rv'@'127.0.0.1' IDENTIFIED BY 'rv';
CREATE USER IF NOT EXISTS 'rv'@'localhost' IDENTIFIED BY 'rv';
GRANT ALL PRIVILEGES ON *.* TO 'rv'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'rv'@'localhost' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
      export RV_TEST_MYSQL="host=127.0.0.1 port=3306 dbname=rv_test user=rv password=rv"
      echo "test: MariaDB ready"
    else
      echo "test: MariaDB did not start; its tests are skipped"
    fi
  fi
fi
