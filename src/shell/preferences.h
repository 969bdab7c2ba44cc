#pragma once

#include <QString>

namespace quorvel {

// The user's own choices that outlive a run: only whether the About window shows at start-up.
class Preferences final {
public:
    // `iniPath` is the file the choices are kept in; it is created when first written.
    explicit Preferences(QString iniPath);
    static QString defaultPath();

    bool viewAbout() const;
    void setViewAbout(bool show);

private:
    QString m_iniPath;
};

} // namespace quorvel
