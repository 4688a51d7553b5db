/*
 * Turns a request record into a host transfer and leads the answer back to that record. Arguments
 * travel in the address for a get and in the body otherwise. The callback handed to the host's
 * client holds the record until the response comes, and responses are delivered from inside
 * update's poll, so sendRequest must join the update set for an answer to arrive. Bad input throws
 * before anything reaches the client.
 */
#include "engine/Http.h"

#include <memory>
#include <stdexcept>

#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "engine/Application.h"

namespace cm {

namespace {

// Percent-encodes all but the unreserved characters, so a value cannot end the piece or the query.
std::string urlEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The byte must be unsigned: a negative char from UTF-8 text would index outside kHex. A
    // space, 0x20, gives the digits 2 and 0, so "x y" becomes "x%20y".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

Value HttpResponse::getJsonObject() const {
    Value decoded;
    if (!data.empty()) {
        // decoded is assigned only after parseJson returns, so a failed parse leaves it nil.
        protectedCallWithoutPause([&] { decoded = parseJson(data); });
    }
    return decoded;
}

Http& Http::getInstance() {
    return InstanceSlot<Http>::get([] { return std::unique_ptr<Http>(new Http()); });
}

void Http::destroyInstance() {
    if (InstanceSlot<Http>::find() != nullptr) {
        host::HttpClient::shared().cancelAll();
    }
    // The update set skips a member that is gone.
    InstanceSlot<Http>::destroy();
}

std::optional<host::HttpMode> Http::modeNumber(std::string_view mode) {
    if (mode == "get") {
        return host::HttpMode::Get;
    }
    if (mode == "post") {
        return host::HttpMode::Post;
    }
    if (mode == "put") {
        return host::HttpMode::Put;
    }
    if (mode == "delete") {
        return host::HttpMode::Delete;
    }
    return std::nullopt;
}

std::string Http::paramText(const Value& param) {
    // A plain text is not escaped here; the caller passes it ready for the query or body.
    if (!param.isTable()) {
        return param.toDisplayString();
    }
    std::string text;
    // A table of a = 1 and b = "x y" gives the pieces a=1 and b=x%20y. Booleans and nested tables
    // are refused, which aborts the whole request.
    for (const auto& [key, value] : param.asTable()->entries()) {
        if (!value.isText() && !value.isNumber() && !value.isBig()) {
            throw std::invalid_argument("HTTP request parameter " + key.toValue().toDisplayString() +
                                        " is a " + value.typeName() + ", not a text or a number");
        }
        if (!text.empty()) {
            text += '&';
        }
        text += urlEscape(key.toValue().toDisplayString());
        text += '=';
        text += urlEscape(value.toDisplayString());
    }
    return text;
}

std::string Http::getUrl(const std::string& url, std::string_view argText) {
    // An address that already has a query gets the arguments as further pieces of it.
    return url + (url.find('?') == std::string::npos ? "?" : "&") + std::string(argText);
}

void Http::sendRequest(const Ref<HttpRequest>& request) {
    if (!request) {
        throw std::invalid_argument("HTTP request is nil");
    }
    if (!request->timeout) {
        request->timeout = kDefaultTimeout;
    }
    host::HttpTransfer transfer;
    transfer.mode = modeNumber(request->mode);
    transfer.timeout = *request->timeout;
    if (request->url.empty()) {
        throw std::invalid_argument("HTTP request without url");
    }
    transfer.url = request->url;
    if (!request->param.isNil()) {
        std::string argText = paramText(request->param);
        // An unknown mode name yields no mode number, so its arguments go into the body as for
        // post, put and delete.
        if (transfer.mode == host::HttpMode::Get) {
            transfer.url = getUrl(request->url, argText);
        } else {
            transfer.body = std::move(argText);
        }
    }
    // The lambda keeps its own reference to the record, so the caller may drop theirs while the
    // transfer is out.
    host::HttpClient::shared().send(std::move(transfer), [request](host::HttpResult result) {
        onResponse(request, HttpResponse{std::move(result)});
    });
    Application::getInstance().addToUpdateList(*this);
}

void Http::onResponse(const Ref<HttpRequest>& request, const HttpResponse& response) {
    if (!request || !request->onResponse) {
        return;
    }
    request->onResponse(response);
}

void Http::update(float /*delta*/) {
    auto& client = host::HttpClient::shared();
    // A callback may end Http itself.
    const auto alive = lifeToken();
    // Callbacks run inside this call and may destroy the object, so the token is taken before it
    // and checked before any further use of this. The pending count is read afterwards, so a
    // request sent from a callback keeps Http in the update set.
    client.poll();
    if (!alive.expired() && client.pending() == 0) {
        Application::getInstance().removeFromUpdateList(*this);
    }
}

}  // namespace cm
