# Build-time Info keys, baked into platform/InfoKeys from cache variables.
set(QUORELL_APP_ENV "development" CACHE STRING "APP_ENV: development, staging or production")
set(QUORELL_API_URL "" CACHE STRING "QUORELL_API_URL: API base URL override")
set(QUORELL_API_BASE_URL "" CACHE STRING "API_BASE_URL: API base URL override")
set(QUORELL_API_URL_ALT "" CACHE STRING "API_URL: API base URL override")
set(QUORELL_DEV_SLOT "" CACHE STRING "QUORELL_DEV_SLOT: development slot")
# The backend origin (https scheme and host) of each environment: the deployment sets them.
set(QUORELL_DEVELOPMENT_ORIGIN "" CACHE STRING "QUORELL_DEVELOPMENT_ORIGIN: backend origin of development")
set(QUORELL_STAGING_ORIGIN "" CACHE STRING "QUORELL_STAGING_ORIGIN: backend origin of staging")
set(QUORELL_PRODUCTION_ORIGIN "" CACHE STRING "QUORELL_PRODUCTION_ORIGIN: backend origin of production")
# The hosted identity service (all empty: not configured). The API key is the
# app's public key with the service, given by the deployment, never a default.
set(QUORELL_IDENTITY_ORIGIN "" CACHE STRING "QUORELL_IDENTITY_ORIGIN: origin of the identity service's REST API")
set(QUORELL_IDENTITY_API_KEY "" CACHE STRING "QUORELL_IDENTITY_API_KEY: the app's API key with the identity service")
set(QUORELL_IDENTITY_PROJECT_ID "" CACHE STRING "QUORELL_IDENTITY_PROJECT_ID: the identity service's project id")
set(QUORELL_IDENTITY_OAUTH_CLIENT_ID "" CACHE STRING "QUORELL_IDENTITY_OAUTH_CLIENT_ID: OAuth client id for federated sign-in")
set(QUORELL_IDENTITY_HOSTING_SUFFIX "" CACHE STRING "QUORELL_IDENTITY_HOSTING_SUFFIX: domain suffix of the hosted sign-in pages")
# The product's page in the app store, which the update notice opens (https only).
set(QUORELL_APP_STORE_PAGE_URL "https://quorell.example/download" CACHE STRING "QUORELL_APP_STORE_PAGE_URL: the product's page in the app store")
# The support mailbox the key sync screen offers to write to.
set(QUORELL_SUPPORT_EMAIL "support@quorell.example" CACHE STRING "QUORELL_SUPPORT_EMAIL: the support mail address")
# Google's account sign-in host: the only host the Drive picker's pages may be on.
set(QUORELL_GOOGLE_SIGN_IN_HOST "accounts.google.com" CACHE STRING "QUORELL_GOOGLE_SIGN_IN_HOST: the host of Google's account sign-in pages")
# GitHub's web host: where the GitHub app's installation page is opened.
set(QUORELL_GITHUB_WEB_HOST "github.com" CACHE STRING "QUORELL_GITHUB_WEB_HOST: GitHub's web host")
# Where the helper that runs Claude on this computer is downloaded, the
# product web site's domain the install hint names, and Anthropic's setup page
# of the Claude command-line tool: what the Claude connection's links open.
set(QUORELL_HELPER_DOWNLOAD_URL "https://quorell.example/download/helper" CACHE STRING "QUORELL_HELPER_DOWNLOAD_URL: the helper's download page")
set(QUORELL_PRODUCT_DOMAIN "quorell.example" CACHE STRING "QUORELL_PRODUCT_DOMAIN: the product web site's domain name")
set(QUORELL_CLAUDE_SETUP_URL "https://docs.anthropic.com/en/docs/claude-code/setup" CACHE STRING "QUORELL_CLAUDE_SETUP_URL: Anthropic's setup page of the Claude command-line tool")
set(QUORELL_BUILD_NUMBER "1" CACHE STRING "Build number")
set(QUORELL_SOURCE_SHA "" CACHE STRING "QUORELL_SOURCE_SHA: build source id (defaults to git HEAD)")
if(NOT QUORELL_SOURCE_SHA)
    execute_process(COMMAND git rev-parse --short=12 HEAD
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE QUORELL_SOURCE_SHA_DETECTED
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(QUORELL_SOURCE_SHA_EFFECTIVE "${QUORELL_SOURCE_SHA_DETECTED}")
else()
    set(QUORELL_SOURCE_SHA_EFFECTIVE "${QUORELL_SOURCE_SHA}")
endif()
