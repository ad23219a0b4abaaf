# Only -0 .. -9 exactly are levels; nothing is created for the others.
echo data > f.tar
for option in -19 -10 -4x -; do
  korvo $option a.kv f.tar || echo "exit $?"
done
ls
