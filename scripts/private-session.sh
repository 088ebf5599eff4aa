# Sourced by the run command and the end-to-end tests: the pieces of a
# private session, a D-Bus session bus of its own with a throwaway keyring,
# so that nothing prompts and nothing reaches the person's own keyring.

# Writes "$1/bus.conf", a session bus listening on "$1/bus" only.
write_private_bus_config() {
    cat >"$1/bus.conf" <<BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$1/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
BUS
}

# Waits up to five seconds for the Secret Service on the session bus, while
# the keyring daemon "$1" runs; fails when it never came.
await_secret_service() {
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
            return 0
        fi
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
