export default {
  mosaic: {
    title: '拼图', plane: '二维', solid: '三维', globe: '地球', pointSize: '点大小',
    noPlane: '没有二维成果', noSolid: '没有三维成果', close: '关闭',
  },
  measure: {
    title: '测量', point: '点', distance: '距离', area: '面积', clear: '清除', exit: '退出',
    hint: '左键添加点，右键结束',
    lon: '经度', lat: '纬度', height: '高度',
  },
  popup: {
    name: '名称', lon: '经度', lat: '纬度', absAlt: '绝对高度', rltAlt: '相对高度',
    pitch: '俯仰角', roll: '横滚角', yaw: '偏航角', rtk: 'RTK状态', time: '日期时间', close: '关闭',
  },
};
