#pragma once

// Answers a modal window the code under test opens and waits on: the script runs once on the first modal
// window of type T, polled from the event loop that window's exec() runs.

#include <QApplication>
#include <QTimer>
#include <functional>

template <typename T>
class WennModal {
public:
    explicit WennModal(std::function<void(T*)> script) : m_script(std::move(script)) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_poll.stop();
                gesehen = true;
                m_script(d);
            }
        });
        m_poll.start();
    }
    bool gesehen = false;

private:
    std::function<void(T*)> m_script;
    QTimer m_poll;
};
