# Sourced by the scripts that run the program in a real window: the update page, served on
# 127.0.0.1 from a folder of its own.
#   serve_update_page FOLDER TEXT
# writes TEXT (UTF-8) to FOLDER/page.txt, serves FOLDER, and sets update_page_url and
# update_page_server (the server's process id). Writing FOLDER/page.txt again changes the page.
serve_update_page() {
    local folder=$1 port="" _
    mkdir -p "$folder"
    printf '%s' "$2" >"$folder/page.txt"
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$folder" >"$folder.log" 2>&1 &
    update_page_server=$!
    for _ in $(seq 100); do
        port=$(sed -n '1s/.* port \([0-9]*\) .*/\1/p' "$folder.log")
        [ -n "$port" ] && break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        echo "the update page's server gave no port: $(cat "$folder.log")" >&2
        return 1
    fi
    update_page_url="http://127.0.0.1:$port/page.txt"
}
