/*
 * Fetches a cover picture synchronously. The request's transfer timeout limits stalls, and a
 * single-shot timer of the same length bounds the local event loop. A reply that has not finished
 * when the loop ends is aborted, and both a timeout and a network error give an empty result.
 */
#include "core/CoverFetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

QNetworkAccessManager& network() {
    static QNetworkAccessManager* manager = [] {
        auto* m = new QNetworkAccessManager;
        m->setProxy(QNetworkProxy::NoProxy);
        m->setCookieJar(new QNetworkCookieJar(m));
        return m;
    }();
    return *manager;
}

} // namespace

QByteArray FetchCoverPicture(const QString& url, int timeoutMs) {
    QNetworkRequest request{QUrl(url)};
    // This policy follows redirects except from HTTPS to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(network().get(request));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A reply that has already finished has already sent finished(), so entering the loop would
    // wait for the whole deadline.
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        // Only the deadline can end the loop with the reply still open, so that reply is aborted
        // before the unique_ptr deletes it.
        reply->abort();
        return QByteArray();
    }
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}
