# "--" ends the options: after it, names may begin with '-'; ./-name works
# without it.
echo data > -f.tar
korvo -2 -- -a.kv -f.tar | head -n -1
korvo -2 b.kv -- -f.tar | head -n -1
korvo -2 c.kv ./-f.tar | head -n -1
ls
