#!/usr/bin/env python3
"""A stand-in desktop notification service for the tests: owns org.freedesktop.Notifications on
the session bus, answers what libnotify asks, and prints one line per request on stdout:
"ready", "notify <summary>|<body>" and "close <id>". Uses libdbus through ctypes, so it needs
nothing beyond python3 and the D-Bus library. Stops on SIGTERM or after 60 s."""
import ctypes
import sys
import time

dbus = ctypes.CDLL("libdbus-1.so.3")
P = ctypes.c_void_p
dbus.dbus_bus_get.restype = P
dbus.dbus_bus_get.argtypes = [ctypes.c_int, P]
dbus.dbus_bus_request_name.argtypes = [P, ctypes.c_char_p, ctypes.c_uint, P]
dbus.dbus_connection_read_write.argtypes = [P, ctypes.c_int]
dbus.dbus_connection_pop_message.restype = P
dbus.dbus_connection_pop_message.argtypes = [P]
dbus.dbus_message_get_type.argtypes = [P]
dbus.dbus_message_get_member.restype = ctypes.c_char_p
dbus.dbus_message_get_member.argtypes = [P]
dbus.dbus_message_get_interface.restype = ctypes.c_char_p
dbus.dbus_message_get_interface.argtypes = [P]
dbus.dbus_message_new_method_return.restype = P
dbus.dbus_message_new_method_return.argtypes = [P]
dbus.dbus_message_new_error.restype = P
dbus.dbus_message_new_error.argtypes = [P, ctypes.c_char_p, ctypes.c_char_p]
dbus.dbus_message_iter_init.argtypes = [P, P]
dbus.dbus_message_iter_init_append.argtypes = [P, P]
dbus.dbus_message_iter_append_basic.argtypes = [P, ctypes.c_int, P]
dbus.dbus_message_iter_open_container.argtypes = [P, ctypes.c_int, ctypes.c_char_p, P]
dbus.dbus_message_iter_close_container.argtypes = [P, P]
dbus.dbus_message_iter_get_arg_type.argtypes = [P]
dbus.dbus_message_iter_get_basic.argtypes = [P, P]
dbus.dbus_message_iter_next.argtypes = [P]
dbus.dbus_connection_send.argtypes = [P, P, P]
dbus.dbus_connection_flush.argtypes = [P]
dbus.dbus_message_unref.argtypes = [P]

SESSION, METHOD_CALL = 0, 1
T_STRING, T_UINT32, T_INT32, T_ARRAY = ord("s"), ord("u"), ord("i"), ord("a")


def iterator():
    return ctypes.create_string_buffer(256)


def append_strings(reply, values):
    it = iterator()
    dbus.dbus_message_iter_init_append(reply, it)
    for v in values:
        s = ctypes.c_char_p(v.encode())
        dbus.dbus_message_iter_append_basic(it, T_STRING, ctypes.byref(s))


def read_args(message):
    """The leading basic arguments (strings and numbers) of a call."""
    it = iterator()
    out = []
    if not dbus.dbus_message_iter_init(message, it):
        return out
    while True:
        kind = dbus.dbus_message_iter_get_arg_type(it)
        if kind == T_STRING:
            s = ctypes.c_char_p()
            dbus.dbus_message_iter_get_basic(it, ctypes.byref(s))
            out.append(s.value.decode(errors="replace"))
        elif kind in (T_UINT32, T_INT32):
            n = ctypes.c_uint32()
            dbus.dbus_message_iter_get_basic(it, ctypes.byref(n))
            out.append(n.value)
        else:
            out.append(None)
        if not dbus.dbus_message_iter_next(it):
            return out


def main():
    conn = dbus.dbus_bus_get(SESSION, None)
    if not conn:
        print("no bus", flush=True)
        return 1
    if dbus.dbus_bus_request_name(conn, b"org.freedesktop.Notifications", 4, None) != 1:
        print("name taken", flush=True)
        return 1
    print("ready", flush=True)
    next_id = 1
    deadline = time.time() + 60
    while time.time() < deadline:
        dbus.dbus_connection_read_write(conn, 50)
        while True:
            msg = dbus.dbus_connection_pop_message(conn)
            if not msg:
                break
            if dbus.dbus_message_get_type(msg) == METHOD_CALL:
                member = (dbus.dbus_message_get_member(msg) or b"").decode()
                args = read_args(msg)
                reply = dbus.dbus_message_new_method_return(msg)
                if member == "GetServerInformation":
                    append_strings(reply, ["fake", "zigzag tests", "1.0", "1.2"])
                elif member == "GetCapabilities":
                    it, sub = iterator(), iterator()
                    dbus.dbus_message_iter_init_append(reply, it)
                    dbus.dbus_message_iter_open_container(it, T_ARRAY, b"s", sub)
                    for cap in (b"body",):
                        s = ctypes.c_char_p(cap)
                        dbus.dbus_message_iter_append_basic(sub, T_STRING, ctypes.byref(s))
                    dbus.dbus_message_iter_close_container(it, sub)
                elif member == "Notify":
                    # app_name, replaces_id, app_icon, summary, body, actions, hints, timeout
                    print("notify %s|%s" % (args[3], args[4]), flush=True)
                    it = iterator()
                    dbus.dbus_message_iter_init_append(reply, it)
                    n = ctypes.c_uint32(next_id)
                    next_id += 1
                    dbus.dbus_message_iter_append_basic(it, T_UINT32, ctypes.byref(n))
                elif member == "CloseNotification":
                    print("close %s" % args[0], flush=True)
                else:
                    dbus.dbus_message_unref(reply)
                    reply = dbus.dbus_message_new_error(msg, b"org.freedesktop.DBus.Error.UnknownMethod", b"no")
                dbus.dbus_connection_send(conn, reply, None)
                dbus.dbus_connection_flush(conn)
                dbus.dbus_message_unref(reply)
            dbus.dbus_message_unref(msg)
    return 0


if __name__ == "__main__":
    sys.exit(main())
