/*
 * Builds the settings a room client starts from by laying the run settings over the struct's own
 * defaults. FromRunSettings reads the address before it decides on a local server, because that
 * decision looks at the host that came out.
 */
#include "net/ClientSettings.h"

#include <charconv>

#include "engine/app/Log.h"
#include "engine/app/Settings.h"

namespace net {

namespace {

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host.starts_with("127.");
}

// The server address of the run settings over the defaults; a malformed one leaves them.
void ReadServer(ClientSettings& s) {
    std::string server = engine::Settings::Get("net.server");
    if (server.empty()) return;
    // The last colon splits the text, so "host:5000" gives "host" and 5000. Without a colon,
    // substr takes the whole text as the host and the port keeps its default.
    size_t colon = server.rfind(':');
    std::string host = server.substr(0, colon);
    if (colon != std::string::npos) {
        std::string portText = server.substr(colon + 1);
        unsigned port = 0;
        auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars stops at the first non-digit, so "80x" parses as 80; comparing end with the
        // text's end refuses it.
        if (error != std::errc() || end != portText.data() + portText.size() || port == 0 ||
            port > 65535 || host.empty()) {
            engine::EngineLog().error(
                "Setting net.server '{}' is not HOST:PORT; using the default server {}:{}", server,
                s.serverHost, s.serverPort);
            return;
        }
        s.serverPort = static_cast<uint16_t>(port);
    }
    s.serverHost = host;
}

}  // namespace

ClientSettings ClientSettings::FromRunSettings() {
    ClientSettings s;
    s.applicationId = engine::Settings::Get("net.applicationId", s.applicationId);
    s.region = engine::Settings::Get("net.region", s.region);
    ReadServer(s);
    s.startLocalServer =
        IsLoopbackHost(s.serverHost) && engine::Settings::Get("net.localServer", "auto") != "off";
    return s;
}

}  // namespace net
