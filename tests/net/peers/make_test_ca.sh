#!/usr/bin/env bash
# Makes the certificates of the TLS tests in folder $1 with openssl:
#   ca.pem            the test CA (the only extra root the client trusts)
#   good.pem/.key     localhost, signed by the CA, valid now
#   wrong.pem/.key    other.example, signed by the CA (wrong host name)
#   expired.pem/.key  localhost, signed by the CA, valid only in 2020
#   self.pem/.key     localhost, self-signed, not trusted
set -euo pipefail
cd "$1"
quiet() { "$@" > /dev/null 2>&1; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3 -subj "/CN=Corvane Test CA"
sign() {  # name host startdate enddate
  quiet openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$2"
  mkdir -p db && : > db/index.txt && echo 01 > db/serial
  cat > ca.cnf <<CNF
[ca]
default_ca = test
[test]
dir = db
database = db/index.txt
serial = db/serial
new_certs_dir = db
certificate = ca.pem
private_key = ca.key
default_md = sha256
policy = any
copy_extensions = none
x509_extensions = leaf
unique_subject = no
[any]
commonName = supplied
[leaf]
subjectAltName = DNS:$2
basicConstraints = CA:FALSE
CNF
  quiet openssl ca -batch -config ca.cnf -in "$1.csr" -out "$1.pem" -startdate "$3" -enddate "$4" -notext
}
now=$(date -u -d '-1 day' +%Y%m%d%H%M%SZ)
later=$(date -u -d '+2 days' +%Y%m%d%H%M%SZ)
sign good localhost "$now" "$later"
sign wrong other.example "$now" "$later"
sign expired localhost 20200101000000Z 20200102000000Z
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout self.key -out self.pem -days 3 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost"
