# An option after the archive name is refused, and so is an archive name
# that begins with '-'; nothing is created.
echo data > f.tar
korvo o.kv -6 f.tar || echo "exit $?"
korvo o.kv f.tar --quiet || echo "exit $?"
korvo -6 -v o.kv f.tar || echo "exit $?"
ls
