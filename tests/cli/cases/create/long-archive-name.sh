# An archive name as long as a directory entry may be, or nearly, is created:
# the temporary name it is written under is cut short to fit.
printf abc > f.txt
for length in 243 253 255; do
  name=$(printf "%0$((length - 3))d.kv" 0)
  korvo -1 "$name" f.txt > /dev/null
  korvo --list "$name"
  echo "${#name}: $(ls | grep -c '^000')"
done
