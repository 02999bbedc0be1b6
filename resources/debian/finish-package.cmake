# Run by CPack on the staged files before it builds the .deb: adds what
# Debian's policy asks of a binary package and a plain install does not carry,
# the copyright file and a changelog, and compresses the changelog and the
# manual page with gzip -9n (no name or time stamp, so builds are repeatable).
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")

execute_process(COMMAND date --utc --rfc-email --date "${CPACK_QUILLET_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file("${CPACK_QUILLET_DEBIAN_DIR}/changelog.in" "${doc}/changelog" @ONLY)
file(COPY "${CPACK_QUILLET_DEBIAN_DIR}/copyright" DESTINATION "${doc}")
file(CHMOD "${usr}/share/doc" "${doc}" DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${doc}/changelog" "${doc}/copyright" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

execute_process(COMMAND gzip -9nf "${doc}/changelog" "${usr}/share/man/man1/quillet.1"
  COMMAND_ERROR_IS_FATAL ANY)
