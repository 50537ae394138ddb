# Shared by the set-up tests: builds a folder of links to every program on
# PATH except Debian's package tools and the ones named, to stand for a
# system without them.
#
# usage: stripped_path FOLDER [PROGRAM...]
stripped_path()
{
    folder=$1
    shift
    mkdir -p "$folder"
    old_ifs=$IFS
    IFS=:
    for dir in $PATH; do
        IFS=$old_ifs
        if [ -d "$dir" ]; then
            # Links already made from an earlier folder of PATH win.
            ln -s "$dir"/* "$folder"/ 2>/dev/null || true
        fi
    done
    IFS=$old_ifs
    rm -f "$folder"/dpkg* "$folder"/apt* "$folder"/sudo
    for program in "$@"; do
        rm -f "$folder/$program"
    done
}
