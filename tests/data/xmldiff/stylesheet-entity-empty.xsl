<?xml version="1.0" encoding="utf-8"?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" version="1.0">
  <xsl:template name="user.head.content"><style type="text/css"></style></xsl:template>
  <xsl:param select="'xorg.css'" name="html.stylesheet"/>
  <xsl:import href="docbook.xsl"/>
</xsl:stylesheet>
