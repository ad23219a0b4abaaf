# A text whose detection takes the line-feed space rule and which ends with
# a line feed and one space keeps its text transform at every level, and
# comes back byte for byte.
for i in $(seq 1 200); do echo "    int value$i = next(count);"; done | head -c 2000 > t.txt
printf 'abcde efgh ijkl\n e\n ' >> t.txt
for level in 0 1 4; do
  korvo -$level t$level.kv t.txt | head -n -1
  mkdir out$level
  (cd out$level && korvo --quiet ../t$level.kv && cmp t.txt ../t.txt)
done
