#!/usr/bin/env bash
# Makes, with openssl, the certificates the TLS tests present: an office authority (ca.crt)
# with an intermediate (inter.crt), and one chain per case, each a PEM file with the server's
# certificate first and its issuers after, all for the key server.key and the host 127.0.0.1:
#   valid.pem      signed by the intermediate, for 127.0.0.1 and localhost
#   wronghost.pem  the same for another server's name only
#   expired.pem    valid from 2020 to 2021
#   notyet.pem     valid from 2035
#   unknown.pem    from an authority nobody trusts (with its intermediate)
#   selfsigned.pem signed by its own key
#   forged.pem     made by someone holding another key under the intermediate's name, sent
#                  with the genuine intermediate (the signature of the first does not verify)
# Usage: make-test-certificates.sh FOLDER
set -euo pipefail
dir=$1
mkdir -p "$dir/issued"
cd "$dir"
: >index.txt
echo 1000 >serial
newkey() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1" 2>/dev/null; }
cat >openssl.cnf <<CNF
[ca]
default_ca = office
[office]
database = $PWD/index.txt
new_certs_dir = $PWD/issued
serial = $PWD/serial
default_md = sha256
policy = anything
unique_subject = no
copy_extensions = none
[anything]
commonName = supplied
organizationName = optional
[authority]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server]
basicConstraints = CA:false
keyUsage = critical, digitalSignature, keyAgreement
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
[forgery]
basicConstraints = CA:false
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = none
authorityKeyIdentifier = none
[otherhost]
basicConstraints = CA:false
extendedKeyUsage = serverAuth
subjectAltName = DNS:correo.otra-oficina.test
CNF
root() {  # NAME CN
  newkey "$1.key"
  openssl req -x509 -new -key "$1.key" -out "$1.crt" -days 3650 -subj "/CN=$2" -config openssl.cnf \
    -extensions authority 2>/dev/null
}
# SIGNER NAME CN EXTENSIONS [start end]: NAME.crt for NAME.key, signed by SIGNER.
issue() {
  local signer=$1 name=$2 cn=$3 extensions=$4 dates=(-days 365)
  [ $# -ge 6 ] && dates=(-startdate "$5" -enddate "$6")
  [ -f "$name.key" ] || newkey "$name.key"
  openssl req -new -key "$name.key" -out "$name.csr" -subj "/CN=$cn" -config openssl.cnf 2>/dev/null
  openssl ca -batch -notext -config openssl.cnf -cert "$signer.crt" -keyfile "$signer.key" -in "$name.csr" \
    -out "$name.crt" -extensions "$extensions" "${dates[@]}" 2>/dev/null
}
root ca "Autoridad de Prueba de la Oficina Regional"
issue ca inter "Intermedia de Prueba de la Oficina Regional" authority
newkey server.key
for leaf in valid wronghost expired notyet selfsigned forged unknownleaf; do cp server.key "$leaf.key"; done
issue inter valid 127.0.0.1 server
issue inter wronghost correo.otra-oficina.test otherhost
issue inter expired 127.0.0.1 server 20200101000000Z 20210101000000Z
issue inter notyet 127.0.0.1 server 20350101000000Z 20360101000000Z
# Another authority, and its own intermediate, that no one trusts.
root stranger "Autoridad Ajena"
issue stranger strangerinter "Intermedia Ajena" authority
issue strangerinter unknownleaf 127.0.0.1 server
openssl req -x509 -new -key selfsigned.key -out selfsigned.crt -days 365 -subj "/CN=127.0.0.1" -config openssl.cnf \
  -extensions server 2>/dev/null
# The forgery: an authority of the forger's own under the genuine intermediate's name; the
# certificate it signs names its issuer by that name only (no key identifier).
newkey fakeinter.key
openssl req -x509 -new -key fakeinter.key -out fakeinter.crt -days 365 -config openssl.cnf -extensions authority \
  -subj "/CN=Intermedia de Prueba de la Oficina Regional" 2>/dev/null
issue fakeinter forged 127.0.0.1 forgery
cat valid.crt inter.crt >valid.pem
cat wronghost.crt inter.crt >wronghost.pem
cat expired.crt inter.crt >expired.pem
cat notyet.crt inter.crt >notyet.pem
cat unknownleaf.crt strangerinter.crt >unknown.pem
cp selfsigned.crt selfsigned.pem
cat forged.crt inter.crt >forged.pem
chmod 644 ./*.pem ./*.key ./*.crt
