# A mistyped long option is named as an unknown option, before anything is
# touched.
echo data > f.tar
korvo --lsit a.kv || echo "exit $?"
korvo --quite -2 a.kv f.tar || echo "exit $?"
ls
