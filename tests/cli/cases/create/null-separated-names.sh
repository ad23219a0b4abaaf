# --null reads names ended by NUL bytes: every other byte belongs to the
# name (a carriage return, a line feed or 0x1A still cannot be stored and is
# left out), the last name needs no NUL, an empty one is passed over.
mkdir d
printf 'one' > 'd/with space.txt'
printf 'two' > "$(printf 'd/line\nfeed')"
printf 'three' > "$(printf 'd/carriage\rreturn')"
printf 'four' > d/last
find d -type f -print0 | sort -z > names
{ cat names; printf '\0'; } | korvo -0 --null a.kv | head -n -1
korvo --list a.kv
printf 'd/last' | korvo -0 --null b.kv >/dev/null
korvo --list b.kv
korvo -0 --null a.kv < names || echo "exit $?"
