// The desktop's notification service as the session notifier sees it: one live notification per
// identifier, its buttons, and the user's answers. The application backs it with the freedesktop
// notification server on the session bus, tests with a recording fake.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

struct NotificationAction {
    std::string identifier;
    std::string title;
    bool operator==(const NotificationAction&) const = default;
};

struct NotificationRequest {
    // Posting again under the same identifier replaces the notification shown for it.
    std::string identifier;
    std::string title;
    // Plain text; the service escapes it where the server would read markup.
    std::string body;
    // Shown as buttons where the server can show them.
    std::vector<NotificationAction> actions;
    // Whether a click on the notification itself is reported.
    bool reportsClick = false;
    bool playsSound = true;
    bool operator==(const NotificationRequest&) const = default;
};

class NotificationCenter {
public:
    // The action identifier of a click on the notification itself.
    static constexpr std::string_view kClickAction = "default";

    using ResponseHandler =
        std::function<void(std::string_view requestIdentifier, std::string_view actionIdentifier)>;

    virtual ~NotificationCenter() = default;
    // Prepares to post; whatever the answer, posting goes on.
    virtual void requestAuthorization() = 0;
    // Returns before the service has accepted the request; a failure is dropped.
    virtual void add(NotificationRequest request) = 0;
    // Removes the notification shown under `identifier`, and a post of it still under way.
    virtual void removeDelivered(std::string_view identifier) = 0;
    // Receives the button presses and clicks, on the main thread.
    virtual void setOnResponse(ResponseHandler handler) = 0;
};

} // namespace tarnel
