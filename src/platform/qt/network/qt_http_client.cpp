/*
 * Makes one HTTP request a blocking call on top of Qt's asynchronous network. Send checks the
 * address, passes the request to the access manager and waits in a local event loop until the
 * reply finishes or a guard timer aborts it. The reply then becomes either a failure code or a
 * status with headers and body. An HTTP error status such as 404 is an answer, not a failure.
 */
#include "platform/qt/network/qt_http_client.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace quend {
namespace {

// Codes not named here, such as an unknown host or a refused connection, count as unreachable.
HttpFailure FailureOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // the transfer timeout aborts this way
      return HttpFailure::kTimeout;
    case QNetworkReply::SslHandshakeFailedError:
      return HttpFailure::kTls;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
      return HttpFailure::kDropped;
    default:
      return HttpFailure::kUnreachable;
  }
}

}  // namespace

QtHttpClient::QtHttpClient() : manager_(std::make_unique<QNetworkAccessManager>()) {
  // A redirect is not followed: a 302 reaches the caller as status 302 with its Location header.
  manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtHttpClient::~QtHttpClient() = default;

HttpResponse QtHttpClient::Send(const HttpRequest& request) {
  HttpResponse response;
  const QUrl url(QString::fromUtf8(request.url), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
    response.failure = HttpFailure::kBadUrl;
    return response;
  }
  QNetworkRequest qrequest(url);
  qrequest.setTransferTimeout(request.timeoutMs);
  qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                        QNetworkRequest::AlwaysNetwork);
  qrequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  for (const auto& [name, value] : request.headers) {
    qrequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  }
  // The reply reads from this buffer while the loop runs, so the buffer must outlive it; the reply
  // is deleted before the function returns.
  QBuffer body;
  body.setData(QByteArray::fromStdString(request.body));
  body.open(QIODevice::ReadOnly);
  QNetworkReply* reply = manager_->sendCustomRequest(
      qrequest, QByteArray::fromStdString(request.method), &body);

  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A last guard beside the transfer timeout, which only counts silence.
  QTimer guard;
  guard.setSingleShot(true);
  bool overdue = false;
  // abort() makes the reply emit finished, which ends the loop. The flag is set first and decides
  // the outcome below, whatever error the abort leaves.
  QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
    overdue = true;
    reply->abort();
  });
  // With timeoutMs at 15000, an answer that keeps trickling in is cut off after 60 seconds.
  guard.start(request.timeoutMs * 4);
  // A reply already finished will not signal again, so the loop must not start for it.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  const QNetworkReply::NetworkError error = reply->error();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Network and proxy errors lie below 200; the others are answers with an HTTP status.
  if (overdue) {
    response.failure = HttpFailure::kTimeout;
  } else if (error != QNetworkReply::NoError && (static_cast<int>(error) < 200 || !status.isValid())) {
    response.failure = FailureOf(error);
  } else {
    response.status = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
      response.headers.emplace_back(name.toStdString(), value.toStdString());
    }
    response.body = reply->readAll().toStdString();
    // Half an answer is no answer, whatever the network layer made of the closed connection.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A declared length of 1000 with 400 bytes read is dropped; an answer without a length is
    // taken as it is.
    if (length.isValid() && length.toLongLong() >= 0 &&
        static_cast<unsigned long long>(length.toLongLong()) > response.body.size()) {
      response = HttpResponse();
      response.failure = HttpFailure::kDropped;
    }
  }
  delete reply;
  return response;
}

}  // namespace quend
