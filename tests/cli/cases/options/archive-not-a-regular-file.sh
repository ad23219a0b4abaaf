# An archive that is not a regular file is refused before it is opened to
# wait on or read as it streams by, in every mode: a FIFO, a pipe, a device,
# a directory. Standard input that is a regular file is an archive like any.
seq 1 3000 > f.txt
korvo -1 a.kv f.txt > /dev/null
mkfifo fifo
mkdir dir
for archive in fifo /dev/null dir; do
  timeout 10 korvo $archive || echo "exit $?"
  timeout 10 korvo --list $archive || echo "exit $?"
  timeout 10 korvo --test $archive || echo "exit $?"
  timeout 10 korvo -1 $archive f.txt || echo "exit $?"
done
cat a.kv | timeout 10 korvo --test /dev/stdin || echo "exit $?"
timeout 10 korvo --test /dev/stdin < a.kv
ls
