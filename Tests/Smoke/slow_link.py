"""A display that reaches a client's X server through a slow link, as over ssh: every key release
the server sends waits a while before it goes on, and what comes behind it waits as long again. So
the client reads a release on its own, and the event that follows it, or the reply to what it asks
then, comes later.

The link forwards bytes only, not the file descriptors MIT-SHM passes: a client on it runs with
QT_XCB_NO_MITSHM=1, as Qt runs over ssh.
"""

import os
import socket
import struct
import threading
import time

KEY_RELEASE = 3
GENERIC_EVENT = 35
REPLY = 1
# Every message the server sends is 32 bytes, but a reply and a generic event, which say how many
# 4-byte units follow.
MESSAGE_BYTES = 32


def _message_length(buffer):
    """The length of the first message in `buffer`, or None while its header has not all come."""
    if len(buffer) < MESSAGE_BYTES:
        return None
    kind = buffer[0] & 0x7F
    if buffer[0] == REPLY or kind == GENERIC_EVENT:
        (units,) = struct.unpack_from("<I", buffer, 4)
        return MESSAGE_BYTES + 4 * units
    return MESSAGE_BYTES


class SlowLink:
    """Listens as display `:N` (see `display`) and carries each client to `target_display`."""

    def __init__(self, target_display, release_delay):
        self.target = "\0/tmp/.X11-unix/X" + target_display.lstrip(":").split(".")[0]
        self.delay = release_delay
        self.sockets = []
        self.listener, self.lock_path, number = self._listen()
        self.display = f":{number}"
        threading.Thread(target=self._accept, daemon=True).start()

    def _listen(self):
        # The lock file keeps Xvfb from taking the number; the socket is in the abstract space
        # libxcb tries first, so nothing is left on disk but the lock.
        for number in range(600, 700):
            lock_path = f"/tmp/.X{number}-lock"
            try:
                descriptor = os.open(lock_path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(descriptor, f"{os.getpid():10d}\n".encode())
            os.close(descriptor)
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind(f"\0/tmp/.X11-unix/X{number}")
            except OSError:
                listener.close()
                os.unlink(lock_path)
                continue
            listener.listen()
            return listener, lock_path, number
        raise RuntimeError("no free display number for the slow link")

    def close(self):
        for each in [self.listener] + self.sockets:
            try:
                each.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            each.close()
        os.unlink(self.lock_path)

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.target)
            self.sockets += [client, server]
            threading.Thread(target=self._forward, args=(client, server), daemon=True).start()
            threading.Thread(target=self._from_server, args=(server, client),
                             daemon=True).start()

    @staticmethod
    def _forward(source, sink):
        try:
            while data := source.recv(65536):
                sink.sendall(data)
        except OSError:
            pass

    def _from_server(self, server, client):
        buffer = b""
        setup_done = False
        try:
            while data := server.recv(65536):
                buffer += data
                if not setup_done:
                    # The set-up reply: 8 bytes, then as many 4-byte units as they say.
                    if len(buffer) < 8:
                        continue
                    length = 8 + 4 * struct.unpack_from("<H", buffer, 6)[0]
                    if len(buffer) < length:
                        continue
                    client.sendall(buffer[:length])
                    buffer = buffer[length:]
                    setup_done = True
                buffer = self._pass_messages(buffer, client)
        except OSError:
            pass

    def _pass_messages(self, buffer, client):
        """Sends the whole messages at the head of `buffer`, holding back around key releases;
        what is left."""
        start = 0
        while (length := _message_length(buffer[start:])) is not None:
            if len(buffer) - start < length:
                break
            if buffer[start] & 0x7F == KEY_RELEASE:
                client.sendall(buffer[:start])
                buffer = buffer[start:]
                start = 0
                time.sleep(self.delay)
                client.sendall(buffer[:length])
                time.sleep(self.delay)
                buffer = buffer[length:]
                continue
            start += length
        client.sendall(buffer[:start])
        return buffer[start:]
