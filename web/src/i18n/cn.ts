import type en from './en';

const cn: typeof en = {
  menu: {
    management: '管理', tools: '工具', settings: '设置', help: '帮助',
    cameraInfo: '相机信息', upgradeFirmware: '固件升级',
    scaleTools: '测量工具', flightArrange: '架次整理', surveyCalculator: '航测计算器',
    photoMetadata: '照片元数据', convertOpt: 'OPT转换', setupCCEngine: '建模引擎',
    markParser: 'Mark文件解析', language: '语言', theme: '主题', Light: '浅色', Dark: '深色',
    contactUs: '联系我们', feedback: '意见反馈', tutorial: '帮助手册', about: '关于',
    login: '登录', logout: '退出登录', user: '用户',
  },
  tab: { camera: '相机', local: '本地', route: '航线' },
  section: {
    noCamera: '未连接相机', disconnected: '相机已断开', empty: '暂无架次',
    noConfig: '没有相机型号{model}的配置信息，无法列出其架次。相机配置读取自配置表{path}。',
    noConfigRead: '未能读取任何相机配置，没有相机型号{model}的配置信息，无法列出其架次。配置表读取自{path}。',
  },
  title: { home: '架次列表', minimize: '最小化', maximize: '最大化', restore: '还原', close: '关闭' },
  close: { title: '关闭', confirm: '确定要关闭软件吗？', busy: '有未完成的任务，确定要关闭软件吗？' },
  user: {
    login: '登录', register: '注册', setNewPassword: '重置密码', account: '手机号 / 邮箱',
    password: '密码', passwordAgain: '确认密码', code: '验证码', sendCode: '发送验证码',
    byPassword: '密码登录', byCode: '验证码登录', policy: '我已阅读并同意', policyLink: '隐私政策',
    skipLogin: '跳过登录，直接使用', codeSent: '验证码已发送', category: '行业',
    categories: {
      1: '测绘地理信息', 2: '智慧城市', 3: '应急安防', 4: '能源电力', 5: '交通运输', 6: '文化旅游', 7: '工业制造',
      8: '数字孪生', 9: '农林', 10: 'AR/VR', 11: '电商营销', 12: '设计艺术', 13: '教育', 14: '其他',
    }, forgot: '忘记密码',
    toLogin: '返回登录', submit: '提交',
  },
  rules: {
    invalidEmail: '请输入有效的邮箱地址',
    passwordLength: '密码长度不少于8位且不超过20位',
    passwordMismatch: '两次输入的密码不一致',
  },
  notice: {
    complete: '操作完成', importOk: '导入成功！', cameraError: '相机连接错误',
    cameraLost: '相机连接已断开，拷贝进度中断！', noFlightFound: '以下文件夹中没有找到架次：{paths}', addLocalFailed: '添加本地架次失败', operationFailed: '操作失败',
    finishRouteFirst: '请先完成航线编辑', exitRouteFirst: '请先退出航线规划',
    downloadFailed: '下载失败', downloadAborted: 'USB设备已断开，下载已中止。', fileMissing: '文件不存在',
    fileMissingText: '畸变文件不存在，请联系技术支持人员！', downloadTimeout: '下载超时',
    downloadTimeoutText: '网络不佳，文件下载超时。', helpFailed: '无法打开帮助手册', policyFailed: '无法打开隐私政策',
    badEvent: '程序传来的数据无法识别',
  },
  update: {
    title: '新版本', now: '立即更新', later: '稍后更新', ignore: '忽略此版本', current: '当前版本',
    none: '当前没有可用的更新', failed: '检查更新失败', check: '检查更新',
  },
  about: { version: '版本', buildTime: '构建时间', legal: '版权所有 © NORVA，保留所有权利。' },
  limit: { text: '此功能需要登录后才能使用！', login: '登录', cancel: '取消' },
  route: {
    drawArea: '绘制区域', editArea: '编辑区域', finishEditing: '完成编辑', importArea: '导入区域',
    pickModel: '3D Tiles', removeModel: '移除模型', camera: '相机', aircraft: '飞机', undershot: '正射',
    steps: '操作步骤：左键单击添加拐点，右键结束；拖动拐点可移动；双击边线可插入拐点',
    tooLarge: '测区面积不能超过10平方千米，请调整拐点位置或右键删除绘制内容。',
    tooFewCorners: '区域至少需要三个拐点', tooManyCorners: '区域拐点过多',
    noPolygon: '导入文件失败，文件中没有Polygon数据',
    modelMissing: '模型文件不存在，无法显示模型！', tilesetFailed: '加载3D Tiles文件时出错',
    completeDrawing: '当前航线是否已绘制完成？', success: '操作成功',
    measureArea: '测区面积', routeArea: '航线面积', length: '总航程', time: '预计飞行时间', photos: '预计照片数',
    noTerrain: '没有地形服务：航线高度相对椭球面，而非地面', saved: '已保存', saveFailed: '保存失败',
    exported: '航线文件已导出', newArea: '新建航线区域', save: '保存设置',
    newTask: '新建任务', empty: '暂无航线任务', enter: '进入航线任务', delete: '删除', export: '导出航线',
    confirmDelete: '确定要删除该任务吗？', defaultName: '新建航线任务', name: '名称', kindLabel: '任务类型',
    ok: '确定', cancel: '取消', badName: '名称须可用作文件名（不含 / \\ : * ? " < > |）',
    emptyRoute: '航线为空，请先绘制航线',
    badLine: '存储的航线含有不是经度、纬度和高度的点',
    kind: { 0: '测绘航线', 1: '摆拍航线', 2: '仿地航线', 3: '环绕航线', 4: '立面航线', 5: '精准仿地航线' },
  },
  map: { meter: '米', km2: '平方千米', selfIntersect: '区域自相交，请重新绘制' },
};

export default cn;
