# What korvo prints on standard output and cannot be written fails the run:
# the listing, the result of --test, the lines of each file created or
# extracted. The archive made and the files extracted stay.
seq 1 3000 > f.txt
korvo -1 a.kv f.txt > /dev/null
korvo --list a.kv > /dev/full || echo "exit $?"
korvo --test a.kv > /dev/full || echo "exit $?"
korvo -1 b.kv f.txt > /dev/full || echo "exit $?"
mkdir out
korvo --directory out a.kv > /dev/full || echo "exit $?"
korvo --version > /dev/full || echo "exit $?"
korvo --quiet --test a.kv > /dev/full
ls . out
