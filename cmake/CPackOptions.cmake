# Read by cpack for each package. Each package's description begins with its own
# synopsis line; without a summary CPack puts no second one before it.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
