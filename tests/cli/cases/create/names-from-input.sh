# Names read from standard input: a carriage return right before the line
# feed is a line end and dropped; one elsewhere, or a NUL byte, would make the
# system read another name, so that name is left out with its cause and the
# others are archived (exit 1). Standard input that cannot be read fails the
# run and leaves no archive.
printf one > one
printf two > two
printf ab > ab
printf a > a
printf 'one\r\na\rb\na\0b\ntwo\n\n' | korvo -0 x.kv > /dev/null || echo "exit $?"
korvo --list x.kv
korvo -0 y.kv < . > /dev/null || echo "exit $?"
ls
