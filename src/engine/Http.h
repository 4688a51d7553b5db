#pragma once
// The single object through which the system sends HTTP requests over the
// host's client. A request is a record the caller fills and hands over; its
// response comes back later, between frames, to the record's own callback.
// While requests are out, Http stays in the application's update set and polls
// the host's client there once a frame.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/UpdateList.h"
#include "core/Value.h"
#include "engine/Wrapper.h"
#include "host/HttpClient.h"

namespace cm {

// Made by the host: result, code, data (any bytes) and header.
struct HttpResponse : host::HttpResult {
    // `data` decoded as JSON. Nil when there is no data, or when it does not decode, which is logged
    // (and reported on phones) without ever pausing.
    Value getJsonObject() const;
};

struct HttpRequest {
    // Required.
    std::string url;
    // "get", "post", "put" or "delete".
    std::string mode = "get";
    // Nil: none. A table of keys and values, a text, or any other value by its text form.
    Value param;
    // Seconds; sendRequest writes 10 when none is given.
    std::optional<double> timeout;
    // Called with the response; a request without one is dropped when it answers.
    std::function<void(const HttpResponse&)> onResponse;
};

class Http : public Updatable {
public:
    static constexpr double kDefaultTimeout = 10;

    // Made on first use.
    static Http& getInstance();
    // Drops the requests still out, without their callbacks (reload, tests).
    static void destroyInstance();

    // Sends the request; the response arrives through its onResponse. The record stays as it was,
    // but for a missing timeout, which becomes 10. Throws for a request without url.
    void sendRequest(const Ref<HttpRequest>& request);
    // The host's response notice: calls the request's onResponse; no request, or no callback, is
    // ignored.
    static void onResponse(const Ref<HttpRequest>& request, const HttpResponse& response);

    // Polls the host's client; leaves the update set when nothing is out.
    void update(float delta) override;

    // The host's mode number of a mode name; none for a name outside the four.
    static std::optional<host::HttpMode> modeNumber(std::string_view mode);
    // The argument text of a param: a table's entries as escaped key=value pieces joined with "&",
    // a text as it is, any other value by its text form. Throws for a table value that is neither
    // a text nor a number.
    static std::string paramText(const Value& param);
    // The address of a get request carrying the argument text.
    static std::string getUrl(const std::string& url, std::string_view argText);

private:
    Http() = default;
};

}  // namespace cm
