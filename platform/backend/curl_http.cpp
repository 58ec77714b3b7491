#include "platform/backend/curl_http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>

namespace {

// libcurl and the two dozen libraries only it needs (TLS, Kerberos, LDAP, SSH...) are
// loaded with the first HTTP request, not at every start of the game, which
// mostly never sends one.
struct CurlLibrary {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    void (*easy_cleanup)(CURL*);
    CURLSH* (*share_init)();
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
    CURLSHcode (*share_cleanup)(CURLSH*);
    CURLU* (*url)();
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
    CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
    void (*url_cleanup)(CURLU*);
    void (*free)(void*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

template <typename Function> void Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) throw HttpError(std::string("libcurl lacks ") + name);
}

CurlLibrary LoadCurl() {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) throw HttpError(std::string("cannot load libcurl: ") + dlerror());
    CurlLibrary c{};
    Find(library, "curl_global_init", c.global_init);
    Find(library, "curl_easy_init", c.easy_init);
    Find(library, "curl_easy_setopt", c.easy_setopt);
    Find(library, "curl_easy_perform", c.easy_perform);
    Find(library, "curl_easy_getinfo", c.easy_getinfo);
    Find(library, "curl_easy_strerror", c.easy_strerror);
    Find(library, "curl_easy_cleanup", c.easy_cleanup);
    Find(library, "curl_share_init", c.share_init);
    Find(library, "curl_share_setopt", c.share_setopt);
    Find(library, "curl_share_cleanup", c.share_cleanup);
    Find(library, "curl_url", c.url);
    Find(library, "curl_url_set", c.url_set);
    Find(library, "curl_url_get", c.url_get);
    Find(library, "curl_url_cleanup", c.url_cleanup);
    Find(library, "curl_free", c.free);
    Find(library, "curl_slist_append", c.slist_append);
    Find(library, "curl_slist_free_all", c.slist_free_all);
    // Once, before any other thread could use it; the library stays for the run.
    c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
}

// The library, loaded and initialised by the first caller; after a failure
// the next caller tries again.
const CurlLibrary& Curl() {
    static const CurlLibrary library = LoadCurl();
    return library;
}

} // namespace

class CurlCookieJar {
  public:
    CurlCookieJar() = default;
    ~CurlCookieJar() {
        if (share_) Curl().share_cleanup(share_);
    }
    CurlCookieJar(const CurlCookieJar&) = delete;
    CurlCookieJar& operator=(const CurlCookieJar&) = delete;
    // The store is made for the first client that uses it: until then a jar
    // loads nothing.
    CURLSH* Share() {
        std::call_once(made_, [this] {
            CURLSH* share = Curl().share_init();
            if (!share ||
                Curl().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
                if (share) Curl().share_cleanup(share);
                throw HttpError("cannot create a cookie store");
            }
            share_ = share;
        });
        return share_;
    }

  private:
    std::once_flag made_;
    CURLSH* share_ = nullptr;
};

namespace {

std::string Lowercase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The address's host name in lower case, without a closing dot; empty when the
// address does not parse (libcurl then reports that itself).
std::string HostOf(const std::string& url) {
    const CurlLibrary& curl = Curl();
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl.url(), curl.url_cleanup);
    char* host = nullptr;
    if (!parsed || curl.url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl.url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return {};
    std::string name = Lowercase(host);
    curl.free(host);
    if (name.ends_with('.')) name.pop_back();
    return name;
}

// Names under the reserved .invalid domain exist nowhere, so no name server is
// asked about one.
bool NeverResolves(std::string_view host) {
    return host == "invalid" || host.ends_with(".invalid");
}

class CurlHttpClient : public IHttpClient {
  public:
    explicit CurlHttpClient(const CurlHttpOptions& options) : cookies_(options.Cookies) {
        curl_.reset(Curl().easy_init());
        if (!curl_) throw HttpError("cannot create an HTTP session");
        Append(headers_, "Content-Type: text/html");
        Append(headers_, "Accept: text/html, */*");
        if (!options.ConnectTo.empty()) {
            Append(connectTo_, options.ConnectTo.c_str());
            redirectedHost_ = Lowercase(options.ConnectTo.substr(0, options.ConnectTo.find(':')));
        }
        Set(CURLOPT_PROTOCOLS_STR, "http");
        Set(CURLOPT_FOLLOWLOCATION, 0L);
        Set(CURLOPT_PROXY, ""); // the environment's proxy settings are not used
        Set(CURLOPT_NOPROXY, "*");
        Set(CURLOPT_COOKIEFILE, ""); // cookies in memory only
        if (cookies_) Set(CURLOPT_SHARE, cookies_->Share());
        Set(CURLOPT_HTTPHEADER, headers_.get());
        Set(CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        Set(CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
        Set(CURLOPT_TIMEOUT_MS, options.RequestTimeoutMs);
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxHttpReplyBytes));
        Set(CURLOPT_WRITEFUNCTION, &CurlHttpClient::TakeBody);
        Set(CURLOPT_WRITEDATA, this);
        if (connectTo_) Set(CURLOPT_CONNECT_TO, connectTo_.get());
    }

    // The address is never put into an error: it may carry a score submission.
    std::string Get(const std::string& url) override {
        body_.clear();
        tooLong_ = false;
        const std::string host = HostOf(url);
        if (NeverResolves(host) && !Redirected(host))
            throw HttpError("the host name can never resolve");
        Set(CURLOPT_URL, url.c_str());
        const CURLcode result = Curl().easy_perform(curl_.get());
        if (tooLong_) throw HttpError("the reply is too long");
        if (result != CURLE_OK) throw HttpError(Curl().easy_strerror(result));
        long status = 0;
        Curl().easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            throw HttpError("the server answered with status " + std::to_string(status));
        return std::move(body_);
    }

  private:
    // A connection sent elsewhere looks up no name for the host it replaces.
    bool Redirected(const std::string& host) const {
        return connectTo_ && (redirectedHost_.empty() || redirectedHost_ == host);
    }

    template <typename Value> void Set(CURLoption option, Value value) {
        if (Curl().easy_setopt(curl_.get(), option, value) != CURLE_OK)
            throw HttpError("cannot set up the HTTP session");
    }

    static std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* client = static_cast<CurlHttpClient*>(self);
        const std::size_t bytes = size * count;
        if (client->body_.size() + bytes > MaxHttpReplyBytes) {
            client->tooLong_ = true;
            return 0; // stops the transfer
        }
        client->body_.append(data, bytes);
        return bytes;
    }

    struct CurlCleanup {
        void operator()(CURL* curl) const { Curl().easy_cleanup(curl); }
    };
    struct ListCleanup {
        void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
    };
    using List = std::unique_ptr<curl_slist, ListCleanup>;

    static void Append(List& list, const char* text) {
        curl_slist* longer = Curl().slist_append(list.get(), text);
        if (!longer) throw HttpError("cannot create an HTTP session");
        if (!list) list.reset(longer); // later entries go behind the same head
    }

    std::shared_ptr<CurlCookieJar> cookies_; // outlives the session that uses it
    std::unique_ptr<CURL, CurlCleanup> curl_;
    List headers_;
    List connectTo_;
    std::string redirectedHost_; // the one host the redirection applies to; empty: every host
    std::string body_;
    bool tooLong_ = false;
};

} // namespace

std::shared_ptr<CurlCookieJar> MakeCurlCookieJar() {
    return std::make_shared<CurlCookieJar>();
}

std::unique_ptr<IHttpClient> MakeCurlHttpClient(const CurlHttpOptions& options) {
    return std::make_unique<CurlHttpClient>(options);
}
