#pragma once

#include <optional>
#include <string>

// Stands in for the Steam client library. No Steam client runs on this
// machine, so starting the connection always reports that none is there; a
// test hook can pretend one is running, signed in under a persona name.
namespace Steam {

// Connects to a running Steam client; false when there is none.
bool startClient();
// Ends the connection; harmless when startClient failed or was never called.
void stopClient();

// What the client knows of the signed-in player and their friends.
class Friends {
public:
    virtual ~Friends() = default;
    // The signed-in player's display name; valid until the next call.
    virtual const char* personaName() = 0;
};

// The friends interface of the connected client; null when not connected or
// when the client offers none.
Friends* friends();

namespace TestHook {

// From the next startClient on, a client is running. With a name its friends
// interface reports that persona name; without one it offers no friends
// interface. Calling it again while connected changes the name in place.
void pretendClientRunning(std::optional<std::string> personaName);
// Back to the machine's truth: no client.
void pretendNoClient();
// How often personaName was asked since the last pretend call.
int personaNameQueries();

} // namespace TestHook

} // namespace Steam
