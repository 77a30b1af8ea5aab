// Records the emissions of one signal with their arguments, for tests that
// wait for a signal without the Qt test library.
#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <type_traits>

class SignalRecorder {
public:
    template <typename Sender, typename... Args>
    SignalRecorder(Sender* sender, void (Sender::*signal)(Args...)) {
        QObject::connect(sender, signal, &context_, [this](Args... args) {
            calls_.append(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...});
        });
    }

    int count() const { return static_cast<int>(calls_.size()); }
    const QVariantList& at(int i) const { return calls_.at(i); }

private:
    QObject context_;  // disconnects the recording when the recorder goes
    QList<QVariantList> calls_;
};
