// The application's model for a gallery scene: the real model, coordinator, agent integration and
// login item, built from the scene's description of a moment (stored preferences and settings,
// readings, the helper, the agents' files, what happened and when) on a temporary home, with a
// clock that stands still at the scene's time. Views and adapters are built over it as the
// application builds them, so that a picture shows only texts the application would show.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <memory>

namespace tarnel {

class AppModel;
class SceneWorld;

class SceneModel final : public QObject {
    Q_OBJECT

public:
    // `description` is the scene's "model" object, `clock` its ISO 8601 moment. `act` does what
    // the user did in the window, while the agents' files are still there to be read and written.
    // The error names what of the description could not be used.
    static std::expected<std::unique_ptr<SceneModel>, QString>
    make(const QJsonObject& description, const QString& clock,
         const std::function<void(SceneModel&)>& act = {});
    ~SceneModel() override;

    AppModel& model() const;
    // The temporary home the agents' files are in.
    std::string home() const;

private:
    explicit SceneModel(std::unique_ptr<SceneWorld> world);

    std::unique_ptr<SceneWorld> world_;
};

} // namespace tarnel
