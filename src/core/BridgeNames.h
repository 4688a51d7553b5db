#pragma once
// Every bridge call name and callback id the system uses with the native app, in
// one place: callers, handlers, the desktop answers and the test fake all name
// them from here, so a call and its answer cannot drift apart.
//
// The phone answers in these orders: a video sends kVideoStarted before
// kVideoClosed, a dialog ad kDialogAdShown before kDialogAdClosed, a purchase
// kPayState before kPayConfirmed (or kPayFailed).

#include <string_view>

namespace cm::bridge {

// ---- calls: ads
inline constexpr std::string_view kShowVideo = "showVideo";  // (position id, own position id, point key)
inline constexpr std::string_view kUpdateReadyVideoList = "updateReadyVideoList";  // (comma list)
inline constexpr std::string_view kLoadVideo = "loadVideo";                        // (position id, point key)
inline constexpr std::string_view kLoadDialogAd = "loadDialogAd";
inline constexpr std::string_view kShowDialogAd = "showDialogAd";          // (position id)
inline constexpr std::string_view kHasRewardAdCache = "hasRewardAdCache";  // (position id, point key)
inline constexpr std::string_view kShowOpenAd = "showOpenAd";
inline constexpr std::string_view kShowBanner = "showBanner";
inline constexpr std::string_view kRemoveBanner = "removeBanner";
inline constexpr std::string_view kSetBottomAdVisible = "setBottomAdVisible";  // (1 or 0)
inline constexpr std::string_view kDestroyCoreAd = "destroyCoreAd";
inline constexpr std::string_view kIsInterstitialReady = "isInterstitialReady";
inline constexpr std::string_view kShowInterstitial = "showInterstitial";

// ---- calls: the older ad mediation, by network and placement
inline constexpr std::string_view kShowVideoAd = "showVideoAd";
inline constexpr std::string_view kIsVideoAdsReady = "isVideoAdsReady";
inline constexpr std::string_view kShowBannerAds = "showBannerAds";
inline constexpr std::string_view kRemoveBannerAds = "removeBannerAds";

// ---- calls: store
inline constexpr std::string_view kRecharge = "recharge";
inline constexpr std::string_view kRechargeSubs = "rechargeSUBS";
inline constexpr std::string_view kQueryPurchases = "queryPurchases";
inline constexpr std::string_view kRestorePayment = "restorePayment";
inline constexpr std::string_view kLogPaymentSuccess = "logPaymentSuccess";

// ---- calls: analytics
inline constexpr std::string_view kLogEventListJsonData = "logEventListJsonData";  // (JSON text)
inline constexpr std::string_view kLogAFEvent = "logAFEvent";                      // (event id)
inline constexpr std::string_view kUpdateState = "updateState";

// ---- calls: device, store page, tasks, test mode, errors
inline constexpr std::string_view kIsNetworkOK = "isNetworkOK";
inline constexpr std::string_view kOpenNetworkSetting = "openNetworkSetting";
inline constexpr std::string_view kOpenAppStoreLink = "openAppStoreLink";
inline constexpr std::string_view kSendFeedbackEmail = "sendFeedbackEmail";
inline constexpr std::string_view kShowPrivacyPolicy = "showPrivacyPolicy";
inline constexpr std::string_view kFinishTask = "finishTask";  // (task name, optional car id)
inline constexpr std::string_view kOpenTestMode = "openTestMode";
inline constexpr std::string_view kReportError = "reportError";

// ---- calls: remote parameters and start-up
inline constexpr std::string_view kPostRequestAB = "postRequestAB";
inline constexpr std::string_view kGetABJsonData = "getABJsonData";
inline constexpr std::string_view kGetDCParameterNumber = "getDCParameterNumber";
inline constexpr std::string_view kGetDCParameterString = "getDCParameterString";
inline constexpr std::string_view kShowMsgBox = "showMsgBox";
inline constexpr std::string_view kIsLogined = "isLogined";
inline constexpr std::string_view kIsIPhoneX = "isIPhoneX";

// ---- callbacks
inline constexpr int kRemoteParams = 800;  // (server id) a remote block is ready to fetch

inline constexpr int kPayConfirmed = 1001;  // (product id, order id, receipt, transaction id)
inline constexpr int kPayFailed = 1002;     // (product id, order id, error text)
inline constexpr int kPayRestored = 1003;   // (product id, order id)
inline constexpr int kPayState = 1004;      // (code, error text)
inline constexpr int kSubscribed = 1005;    // (product id)
inline constexpr int kUnsubscribed = 1006;  // (product id)

inline constexpr int kOlderVideoReady = 2001;         // (network, placement)
inline constexpr int kOlderVideoStarted = 2002;       // (network, placement)
inline constexpr int kOlderVideoClosed = 2003;        // (network, placement, close state)
inline constexpr int kOlderVideoError = 2004;         // (network, error code, message)
inline constexpr int kOlderInterstitialShown = 2011;  // (ad type)
inline constexpr int kOlderInterstitialClosed = 2012;

inline constexpr int kVideoCache = 3001;      // (position id, cache flag)
inline constexpr int kReadyVideoList = 3002;  // (comma list of ready position ids)
inline constexpr int kVideoClosed = 3004;     // (placement id, close state, comma ready list)
inline constexpr int kDialogAdClosed = 3005;  // ()
inline constexpr int kVideoStarted = 3006;    // (ad type)
inline constexpr int kDialogAdShown = 3007;   // (point key, shown)
inline constexpr int kDialogAdCache = 3008;   // (point key, cache flag)

inline constexpr int kInstallAge = 9001;    // ("<install day>|<seconds since install>")
inline constexpr int kNetworkState = 9002;  // ("isNetworkOK", flag)
inline constexpr int kTestModeAllowed = 110001;

// Close states of a video.
inline constexpr std::string_view kCloseFinish = "Finish";
inline constexpr std::string_view kCloseSkip = "Skip";

}  // namespace cm::bridge
