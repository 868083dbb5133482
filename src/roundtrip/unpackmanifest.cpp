// The manifest document of an unpacked package (its keys in manifest.h).
#include "unpackparts.h"

#include "manifest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace pakscope::roundtrip {

bool WriteManifest(const std::filesystem::path& dir, const PackageHeader& header,
                   const std::string& rule, const PackageInfoBlock& block,
                   const QJsonArray& jsonEntries, std::string& error) {
    QJsonObject head;
    head["HeaderSize"] = qint64(header.HeaderSize);
    head["FileSize"] = qint64(header.FileSize);
    head["InfoOffset"] = qint64(header.InfoOffset);
    head["header_size_rule"] = QString::fromStdString(rule);
    QJsonObject info;
    for (const InfoText& t : kInfoTexts)
        info[t.key] = QString::fromStdString(InfoTextShown(block, t));
    QJsonArray values;
    for (std::size_t k = 0; k < info::kOtherValueCount; ++k)
        values.append(InfoValue(block, k));
    info["values"] = values;
    info["raw"] = QString::fromStdString(ToHex(block));
    QJsonObject root;
    root["version"] = kManifestVersion;
    root["header"] = head;
    root["info"] = info;
    root["entries"] = jsonEntries;
    const std::filesystem::path path = dir / kManifestName;
    QFile manifest(QString::fromStdString(path.string()));
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (!manifest.open(QIODevice::WriteOnly) || manifest.write(json) != json.size() ||
        !manifest.flush()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace pakscope::roundtrip
